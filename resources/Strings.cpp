/*
 * Holds the program's texts in one table of id and text, from messages and captions to the
 * framework's own prompts, and hands it to the framework so that code can ask for a text by id.
 * ResourceStrings builds the table once and returns a read-only view of it;
 * RegisterResourceStrings passes that view on at start-up. Some texts are patterns whose
 * placeholders are filled by the code that loads them, so table and callers share a contract: the
 * kind, number and order of the placeholders in a row must match what the caller supplies.
 */
#include "resources/Strings.h"

#include "resources/resource.h"

#include <vector>

// Two kinds of placeholder occur. %d, %s and %u are printf conversions and must match the caller's
// arguments in type and order: IDS_CSV_LINE_INVALID takes the line number first, then the file. %1
// is the framework's own mark, replaced by a string. The IDR_TORVANEX_TYPE text is seven fields
// split by \n, read by position; the leading \n leaves the first, the window title, empty. The
// file errors are reached by adding the cause to AFX_IDP_FILE_NONE: cause 5, access denied, gives
// "Access to %1 was denied.", so those fifteen rows must keep their offsets.
std::span<const StringResource> ResourceStrings()
{
    // One row per string: the id from resource.h and the text exactly as the program shows it.
    static const std::vector<StringResource> kStrings = {
        // The main frame and the data-file document type.
        {IDR_MAINFRAME, "Torvellan 11"},
        {IDR_TORVANEX_TYPE,
         "\nZIZAza\nTorvanex\nTorvellan Files (*.log)\n.log\nTORVANEX\nTorvellan Data File"},
        // Transition records, the data check and the data set.
        {IDS_STATE_INVALID, "INVALID"},
        {IDS_STATE_WAS_ON, "Was ON"},
        {IDS_STATE_TURNED_ON, "Turned ON"},
        {IDS_STATE_WAS_OFF, "Was OFF"},
        {IDS_STATE_TURNED_OFF, "Turned OFF"},
        {IDS_DAY_SUN, "Sun"},
        {IDS_DAY_MON, "Mon"},
        {IDS_DAY_TUE, "Tue"},
        {IDS_DAY_WED, "Wed"},
        {IDS_DAY_THU, "Thu"},
        {IDS_DAY_FRI, "Fri"},
        {IDS_DAY_SAT, "Sat"},
        {IDS_DATA_DISCONTINUITY,
         "The following discontinuity was detected at record %d in the data:\n"},
        {IDS_STATUS_INVALID_STATE, "An invalid state (ON/OFF) value was found.\n"},
        {IDS_STATUS_SEQUENTIAL_STATES,
         "Sequential  \"Turned ON\" (or \"Turned OFF\") records were found \nwithout a "
         "corresponding \"Turned OFF\" (or \"Turned ON\") record. \n"},
        {IDS_STATUS_INVALID_TIME, "An invalid time or date value was found.\n"},
        {IDS_STATUS_INCONSISTENT_DATA,
         "Inconsistent file data or number of records too small \nto  process. Time Series "
         "period may be longer than\ndata. Cannot perform requested operation!"},
        {IDS_STATUS_NO_ERROR, "No error found"},
        {IDS_STATUS_TOO_FEW_RECORDS, "There are too few transition records"},
        {IDS_STATUS_UNKNOWN_ERROR, "Unknown error was detected"},
        {IDS_STATUS_BAD_DATE_RANGE,
         "There is a problem with the range of dates or one of the dates is invalid"},
        {IDS_DATA_ERROR_RECORD, "Record %d: "},
        {IDS_STATUS_CORRUPT_TIME, "The time value is invalid or corrupted.\n"},
        // The data document: titles, combining, the data-error list.
        {IDS_DATA_TRUNCATED, "\nData was truncated at the discontinuity."},
        {IDS_UNSAVED, "unsaved"},
        {IDS_COMBINED_DATA_FILE, "Combined Data File"},
        {IDS_ALREADY_COMBINED,
         "The following file is already combined (a combined file cannot be added to another "
         "combined file): "},
        {IDS_FILE_NOT_READ, "The following file could not be read: "},
        {IDS_SKIP_FILE, "Skip File"},
        {IDS_RANGE_NOT_INTERSECTING,
         "The range of dates in the  following file do not intersect the range of dates from "
         "the previously combined files: "},
        {IDS_SELECT_FILES_TO_COMBINE, "Select Files to Combine"},
        {IDS_NO_DATA_COMBINED,
         "No data was added to the combined file.\r\nThe combining operation is being "
         "cancelled."},
        {IDS_DATA_FILE_NOT_USED, "\n\nData file was not used. "},
        {IDS_COMBINED_LOAD_NOT_EDITABLE,
         "The Connected Load kW cannot be edited for a combined data file.  Edit the Scale "
         "Factors for the individual sub-files."},
        {IDS_COMBINED_NOT_BY_RECORD,
         "A Combined Data file cannot be accessed by record number.  Data can be extracted by "
         "DATE."},
        {IDS_FILE_IS_OPEN,
         "%s is currently open.\nFile must be closed before the operation can be completed."},
        {IDS_DATA_ERRORS_TITLE, "Torvellan Data Errors -"},
        {IDS_NO_VIEWER, "Could not open Notepad application."},
        {IDS_DATA_DISCONTINUITIES_FOLLOW, "The following data discontinuities exist:"},
        {IDS_DATA_ERRORS_CAPTION, "Torvellan Data Errors"},
        {IDS_VIEW_ERRORS_QUESTION,
         "\n\nDo you want to view the list of errors before continuing?"},
        {IDS_TOO_MANY_RECORDS,
         "This data set has %d transition records; a data file holds at most 65,535. "
         "Extract a smaller range and save that."},
        {IDS_TOO_MANY_FILES,
         "Too many files were chosen at once. Choose fewer files and try again."},
        {IDS_EDIT_ERROR_CAPTION, "Torvellan Data Editing Error"},
        {IDS_EDIT_STATE_INVALID,
         "Error: The edited Transition state is invalid.\n\nThe Transition state will be "
         "reset to its original value."},
        {IDS_EDIT_DATE_INVALID,
         "Error: The edited date value is invalid.\n\nThe date will be reset to its original "
         "value."},
        {IDS_EDIT_TIME_INVALID,
         "Error: The edited Time value is invalid.\n\nThe time will be reset to its original "
         "value."},
        {IDS_EDIT_LATER_THAN_NEXT,
         "Error: The edited time stamp value is later than the next record's time stamp."},
        {IDS_EDIT_SAME_STATE_AS_NEXT,
         "Error: The edited transition state is the same as the next record's transition "
         "state."},
        {IDS_EDIT_EARLIER_THAN_PREVIOUS,
         "Error: The edited time stamp value is earlier than the previous record's time "
         "stamp."},
        {IDS_EDIT_SAME_STATE_AS_PREVIOUS,
         "Error: The edited transition state is the same as the previous record's transition "
         "state."},
        // The application object's own texts.
        {IDS_INSTANCE_EVENT_FAILED,
         "Unable to create multiple-instance event: CSVARN_TORVELLAN_EVENT_319454F1"},
        {IDS_INI_OPEN_ERROR, "Error opening Torvellan .ini file: %s."},
        {IDS_INI_WRITE_ERROR, "Error writing to Torvellan .ini file %s."},
        {IDS_USB_CABLE_CONNECTED, "A USB Communication Cable has been connected"},
        {IDS_USB_CABLE_IS_CONNECTED, "A USB Communication Cable is connected"},
        {IDS_USB_HID_CABLE_IS_CONNECTED, "A USB HID Communication Cable is connected"},
        {IDS_LOGGER_CONNECTED, "A Kestrion is connected"},
        {IDS_NO_LOGGER_CONNECTED, "No Kestrion is connected"},
        {IDS_RATE_SCHEDULE_NONE, "None"},
        // The data-file dialogs: combining, removing members, extracting, the description and
        // the load and cost entries.
        {IDS_NONE, "none"},
        {IDS_DESCRIPTION_BLANK,
         "Warning: The new File Description is blank!\n\n Do you want a blank description?"},
        {IDS_DISCARD_EXTRACT_CHANGES, "Do you want to discard the changes you made?"},
        {IDS_EXTRACT_BAD_START, "The starting date or time is invalid."},
        {IDS_EXTRACT_BAD_END, "The ending date or time is invalid."},
        {IDS_EXTRACT_START_OUTSIDE,
         "The starting date/time exceeds the file's range of data.\r\nSpecify a date/time that "
         "is within the Existing Date/Time Limits."},
        {IDS_EXTRACT_END_OUTSIDE,
         "The ending date/time exceeds the file's range of data.\r\nSpecify a date/time that is "
         "within the Existing Date/Time Limits."},
        {IDS_EXTRACT_START_NOT_BEFORE,
         "The starting date/time must be earlier than the ending date/time.\r\nChange the "
         "starting or ending date/time so that the start comes before the end."},
        {IDS_EXTRACT_BY_DATE_IMPOSSIBLE,
         "There is a problem with the existing data that makes it impossible to extract by "
         "date. \r\nTry extracting the data by record number."},
        {IDS_RECORD_START_AFTER_END,
         "Invalid range: The new starting record is greater than the ending record."},
        {IDS_RECORD_END_PAST_FILE,
         "Invalid range: The new ending record is greater than number of records in the file."},
        {IDS_NOT_COMBINED, "This data is not combined"},
        {IDS_NO_DATA_FILE_OPEN, "There is no data file open."},
        {IDS_COMBINED_DESCRIPTION_PROMPT, "Enter a description for the Combined data file"},
        {IDS_COMBINED_DESCRIPTION_TITLE, "Description for Combined data file"},
        {IDS_NOTHING_SELECTED_TO_REMOVE, "No data is selected: nothing will be deleted."},
        {IDS_RECORD_START_BELOW_ONE, "Invalid range: The new starting record must be 1 or more."},
        // Logger communication.
        {IDS_LOGGER_COMM_ERROR,
         "Error: An error occurred while attempting to communicate with the logger. If "
         "additional attempts fail, ensure a good connection exists between the PC and logger "
         "and that the correct COM port is selected in PC Setup."},
        {IDS_INVALID_TIMESTAMP,
         "An invalid or corrupted data timestamp was encountered. Data retrieval terminated "
         "prematurely."},
        {IDS_USB_LOGGER_COMM_ERROR,
         "Error: An error occurred while attempting to communicate with the USB logger.\n\nYou "
         "should disconnect the Communications Cable and reconnect it now before continuing."},
        {IDS_NO_COMM_CABLE, "No VARN Communication Cable is currently connected."},
        {IDS_NO_LOGGER_ON_USB_CABLE,
         "No Kestrion is currently connected to the  USB Communication Cable.\n\nConnect a USB "
         "Kestrion and retry the Logger operation."},
        {IDS_NO_LOGGER_ON_CABLE, "No Kestrion is connected to the Communication Cable."},
        {IDS_UPDATING_LOGGER_FIRMWARE, "Updating Logger Firmware"},
        {IDS_UPDATING_LOGGER_FIRMWARE_NO_VERIFY, "Updating Logger Firmware (No Verification)"},
        {IDS_UPDATING_LOGGER_FIRMWARE_RETRY, "Updating Logger Firmware (Retry)"},
        {IDS_CABLE_FIRMWARE_UNREADABLE,
         "Unable to read the firmware version from the Communications Cable."},
        {IDS_INVALID_MAX_RECORD_COUNT, "Invalid Maximum Record Count."},
        {IDS_SERIAL_CHECKSUM_ERROR, "Serial port checksum error."},
        // Analysis parameters and the shared windows, in id order.
        {IDS_BUCKET_5_MIN, "Five Minute Data"},
        {IDS_BUCKET_10_MIN, "Ten Minute Data"},
        {IDS_BUCKET_15_MIN, "Fifteen Minute Data"},
        {IDS_BUCKET_30_MIN, "Thirty Minute Data"},
        {IDS_BUCKET_1_HOUR, "Hour Data"},
        {IDS_BUCKET_1_DAY, "Day Data"},
        {IDS_ZOOM_WEEK, "Show a Week"},
        {IDS_ZOOM_MONTH, "Show a Month"},
        {IDS_ANALYSIS_SUMMARY, "Summary"},
        {IDS_ANALYSIS_TRANSITIONS, "Transition Data Points"},
        {IDS_ANALYSIS_TS_DATA, "Time Series Data Points"},
        {IDS_ANALYSIS_LP_DATA, "Load Profile Data Points"},
        {IDS_ANALYSIS_LP_GRAPH, "Load Profile Graph"},
        {IDS_ANALYSIS_ON_TIME_GRAPH, "On-Time Graph"},
        {IDS_LP_PERIOD_DAILY, "Daily"},
        {IDS_LP_PERIOD_WEEKLY, "Weekly"},
        {IDS_SELECT_DATA_FOLDER, "Select the Data Folder"},
        {IDS_DAYS_ALL, "All Days"},
        {IDS_DAYS_WEEKDAYS, "Weekdays Only"},
        {IDS_DAYS_WEEKENDS, "Weekends Only"},
        {IDS_ANALYSIS_RS_GRAPH, "Rate Schedule Graph"},
        {IDS_ANALYSIS_RS_SUMMARY, "Rate Schedule Summary"},
        {IDS_COLOR_MAJOR_PERIOD, "Color for Major Period"},
        {IDS_COLOR_LP_GRAPH, "Load Profile Graph Color"},
        {IDS_COLOR_TS_GRAPH, "Time Series Graph Color"},
        {IDS_COLOR_ON_TIME_GRAPH, "On-Time Graph Color"},
        {IDS_ANALYSIS_TS_GRAPH, "Time Series Graph"},
        {IDS_COLOR_RS_GAP, "Color for Rate Schedule Gap"},
        {IDS_BUCKET_1_MIN, "One Minute Data"},
        // The graph views.
        {IDS_GRAPH_NO_NAME, " "},
        {IDS_LESS_THAN_A_WEEK, "There is less than a week of data to display."},
        {IDS_LESS_THAN_A_MONTH, "There is less than a month of data to display."},
        {IDS_EXPORT_WRITE_ERROR, "Error writing to export file"},
        {IDS_PARTIAL_SAVE_REFUSED,
         "Only a portion of the combined data is being viewed, and the program cannot save "
         "just a portion of the data - the entire combined data must be saved.\r\n\nNo "
         "action will be taken."},
        {IDS_PERCENT_OF_MAX_KW, "Percent of Maximum KW Draw"},
        {IDS_RETURNING_TO_SUMMARY, "Returning to Summary view."},
        {IDS_GRAPH_ATTRIB_OPEN_ERROR, "Error opening file %s."},
        {IDS_GRAPH_ATTRIB_WRITE_ERROR, "Error writing to file %s."},
        {IDS_GRAPH_COPY_FAILED, "Copy of graph to the clipboard failed."},
        {IDS_BUCKET_2_MIN, "Two Minute Data"},
        {IDS_BUCKET_20_MIN, "Twenty Minute Data"},
        {IDS_BUCKET_12_HOURS, "Twelve Hour Data"},
        {IDS_IMPORT_CSV_FILE, "Import CSV File"},
        {IDS_HELP_ERROR_CAPTION, "Help Error"},
        {IDS_HELP_NO_PDF_READER,
         "A PDF reader is required to display Help Topics.\n\n"
         "No program that opens PDF files could be found;\n"
         "one may not be installed on this computer.\n\n"
         "Install a PDF reader from your system's software centre or package manager,\n"
         "or download one from:\n\n"
         "    https://pdfreaders.org/"},
        {IDS_HELP_OPEN_FAILED,
         "An error occurred attempting to display the Help Topics PDF file:\n\n    %s.\n\n"},
        {IDS_SYSTEM_ERROR_UNKNOWN, "Error %u"},
        // Rate schedules.
        {IDS_RS_DEFAULT_PERIOD, "Default"},
        {IDS_RS_DEFAULT_NAME, "Rate Schedule"},
        {IDS_RS_MAJOR_NAME_EMPTY, "A name must be entered for the major period"},
        {IDS_RS_NO_PERIOD_SELECTED,
         "No period is selected.\r\n First select the period you want to edit, then press the "
         "Edit button."},
        {IDS_RS_NO_MAJOR_FOR_MINOR,
         "The program cannot determine which Major Period should receive the new Minor "
         "Period.\r\n\nPlease select a Major Period or a Minor Period to indicate where you "
         "would like to add a new Minor Period."},
        {IDS_RS_ROOT_NOT_DELETABLE,
         "The Rate Schedule description is selected for deletion, but you cannot delete the "
         "Rate Schedule or its name."},
        {IDS_RS_ALL_PERIODS, "All Rate Schedule Periods"},
        {IDS_RS_COLOR_USED,
         "Selected color has already been used for another item\r\n"
         "Please select a different color."},
        {IDS_RS_NAME_USED,
         "Specified name has already been used for another item\r\n"
         "Please enter a different name."},
        {IDS_RS_HINT_MONTH, "mm"},
        {IDS_RS_HINT_DAY, "dd"},
        {IDS_RS_HINT_HOUR, "hh"},
        {IDS_RS_HINT_MINUTE, "mm"},
        {IDS_RS_BAD_START_DATE, "There is a problem with the starting date."},
        {IDS_RS_BAD_END_DATE, "There is a problem with the ending date."},
        {IDS_RS_END_DATE_BEFORE_START, "The ending date must be later than the starting date."},
        {IDS_RS_MINOR_UNKNOWN_ERROR, "Unkown error found in the Minor Period"},
        {IDS_RS_BAD_START_TIME, "There is a problem with the starting time"},
        {IDS_RS_BAD_END_TIME, "There is a problem with the ending time"},
        {IDS_RS_END_TIME_BEFORE_START, "The ending time must be later than the starting time"},
        {IDS_RS_DISCARD_CHANGES,
         "Do you really want to discard changes you made to the Rate Schedule?"},
        {IDS_RS_OVERLAP_IN_ANALYSIS,
         "There is an overlap in the rate schedule definition.  The Rate Schedule Analysis "
         "may contain errors because of the overlap.\r\n\nIt is recommended you repair the "
         "Rate Schedule definition."},
        {IDS_RS_PROBLEM_UNIDENTIFIED,
         "There may still be a problem with the Rate Schedule, but the diagnostics have not "
         "identified the problem."},
        {IDS_RS_ROOT_NOT_EDITABLE, "The Rate Schedule description cannot be edited."},
        {IDS_RS_FILE_CREATE_FAILED, "Warning: could not create Rate Schedule disk file:\n    %s."},
        {IDS_RS_FILE_OPEN_FAILED, "Warning: could not open Rate Schedule disk file %s."},
        // CSV import and export of transition data.
        {IDS_CSV_ERROR_READING, "Error reading"},
        {IDS_CSV_ON_TIME_SINCE_RESET, "On-Time Since Reset"},
        {IDS_CSV_COULD_NOT_OPEN_FILE, "Error: Could not open file"},
        {IDS_EXPORT_TRANSITION_DATA, "Export Transition Data"},
        {IDS_CSV_SERIAL_NUMBER, "Serial Number:"},
        {IDS_CSV_DESCRIPTION, "Description:"},
        {IDS_CSV_CONNECTED_LOAD, "Connected Load:"},
        {IDS_CSV_LOGGER_RESET, "Logger Reset:"},
        {IDS_CSV_IMPORT_FAILED, "Error importing CSV file."},
        {IDS_CSV_HEADER_MISSING,
         "Error: The CSV file header is missing for file:\n\n%s\n\nThe CSV file has an old or "
         "invalid format, or does not contain Transition Data.\nCannot import the CSV file."},
        {IDS_CSV_ENERGY_COST, "Energy Cost:"},
        {IDS_CSV_TOTAL_TIME_SINCE_RESET, "Total Time Since Reset:"},
        {IDS_CSV_READ_ERROR, "Error: %s CSV file :\n\n%s"},
        {IDS_CSV_HEADER_COUNT,
         "The CSV file contains an invalid number of header lines.\nRead %d header lines; "
         "expected %d lines."},
        {IDS_CSV_TIME_SERIES_DATA,
         "The CSV file contains invalid or Time Series data. Only\nTransition Data can be "
         "imported."},
        {IDS_CSV_UNKNOWN_DATA,
         "The CSV file contains invalid or unknown data. Only\nTransition Data can be imported."},
        {IDS_CSV_LOAD_PROFILE_DATA,
         "The CSV file contains invalid or Load Profile data. Only\nTransition Data can be "
         "imported."},
        {IDS_CSV_LINE_INVALID, "Error: Line %d is invalid for CSV file:\n\n%s"},
        {IDS_CSV_TIME_INVALID, "Error: Invalid time or date on line %d of CSV file:\n\n%s"},
        {IDS_CSV_TOO_MANY_RECORDS,
         "The CSV file holds more than 65,535 transition records, the most a data file "
         "holds.\nSplit the CSV file and import each part."},
        {IDS_CSV_TARGET_NOT_REPLACED, "File %s could not be removed.\n\nImport operation failed."},
        // The framework's documents and frames.
        {AFX_IDS_APP_TITLE, "Torvellan"},
        {AFX_IDS_IDLEMESSAGE, "Ready"},
        {AFX_IDS_UNTITLED, "Untitled"},
        {AFX_IDS_SAVEFILE, "Save As"},
        {AFX_IDS_SAVEFILECOPY, "Save As"},
        {AFX_IDS_ALLFILTER, "All Files (*.*)"},
        {AFX_IDS_OPENFILE, "Open"},
        {AFX_IDP_INVALID_FILENAME, "Invalid filename."},
        {AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document."},
        {AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save document."},
        {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"},
        {AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."},
        {AFX_IDP_INTERNAL_FAILURE, "Internal application error."},
        {AFX_IDP_COMMAND_FAILURE, "Command failed."},
        {AFX_IDP_FAILED_INVALID_FORMAT, "Unexpected file format."},
        // The file-exception texts, one per cause (none .. endOfFile).
        {AFX_IDP_FILE_NONE + 0, "No error occurred while accessing %1."},
        {AFX_IDP_FILE_NONE + 1, "An unknown error occurred while accessing %1."},
        {AFX_IDP_FILE_NONE + 2, "%1 was not found."},
        {AFX_IDP_FILE_NONE + 3, "%1 contains an invalid path."},
        {AFX_IDP_FILE_NONE + 4, "%1 could not be opened because there are too many open files."},
        {AFX_IDP_FILE_NONE + 5, "Access to %1 was denied."},
        {AFX_IDP_FILE_NONE + 6, "An invalid file handle was associated with %1."},
        {AFX_IDP_FILE_NONE + 7, "%1 could not be removed because it is the current directory."},
        {AFX_IDP_FILE_NONE + 8, "%1 could not be created because the directory is full."},
        {AFX_IDP_FILE_NONE + 9, "Seek failed on %1"},
        {AFX_IDP_FILE_NONE + 10, "A hardware I/O error was reported while accessing %1."},
        {AFX_IDP_FILE_NONE + 11, "A sharing violation occurred while accessing %1."},
        {AFX_IDP_FILE_NONE + 12, "A locking violation occurred while accessing %1."},
        {AFX_IDP_FILE_NONE + 13, "Disk full while accessing %1."},
        {AFX_IDP_FILE_NONE + 14, "An attempt was made to access %1 past its end."},
        // The framework's data exchange.
        {AFX_IDP_PARSE_INT, "Please enter an integer."},
        {AFX_IDP_PARSE_REAL, "Please enter a number."},
        {AFX_IDP_PARSE_STRING_SIZE, "Please enter no more than %1 characters."},
        // The child frame, the placeholder views and PC Setup.
        {IDS_ANALYSIS_ALREADY_ACTIVE, "The selected Analysis is already active"},
        {IDS_PCS_DISCARD_CHANGES, "Do you want to discard the changes you made to the PC Setup?"},
        {IDS_PCS_NO_DATA_FOLDER,
         "The folder entered in \"Data Files Saved To\" does not exist.\nUse the Browse button "
         "to select another folder."},
        {IDS_NOT_FOR_COMBINED_DATA, "Report not applicable for combined data."},
        {IDS_ANALYSIS_PENDING, " will be shown here in a later version."},
        {IDS_PCS_INVALID_FOLDER, "Invalid folder: %s."},
        {IDS_PCS_ERROR_CAPTION, "Torvellan Error"},
        // Printing.
        {AFX_IDP_FAILED_TO_START_PRINT, "Could not start print job."},
        // The grid library's formula sheet.
        {IDS_GX_CONSTRAINT_STYLE, "Constraint violation"},
    };
    // The static vector keeps its storage until the program's statics are destroyed, so the span
    // outlives the call. When editing rows, mind that adjacent literals are joined with nothing
    // between them, so the blank at a line's end is what separates two words. Some rows are pieces
    // of a longer message and begin with a blank or line breaks, such as IDS_ANALYSIS_PENDING and
    // IDS_DATA_FILE_NOT_USED; trimmed, they would run into the text before them. The record limit
    // of 65,535, the largest 16-bit unsigned value, is written out in two texts,
    // IDS_TOO_MANY_RECORDS and IDS_CSV_TOO_MANY_RECORDS, which have to change together with the
    // limit.
    return kStrings;
}

// Belongs early in start-up, ahead of windows and messages that take their text by id. That
// includes the framework's own prompts, such as the question whether to save changes, since their
// AFX ids are rows of the same table.
void RegisterResourceStrings()
{
    // The argument builds the table on the first call. The framework receives a view, not a vector
    // of its own, and the static storage behind it keeps the view valid for as long as the program
    // runs its windows.
    AfxRegisterStringResources(ResourceStrings());
}
