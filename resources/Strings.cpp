#include "resources/Strings.h"

#include "resources/resource.h"

#include <vector>

std::span<const StringResource> ResourceStrings()
{
    // One row per string: the id from resource.h and the text exactly as the program shows it.
    static const std::vector<StringResource> kStrings = {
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
        {IDS_TOO_MANY_RECORDS,
         "This data set has %d transition records; a data file holds at most 65,535. "
         "Extract a smaller range and save that."},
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
        {IDS_CABLE_FIRMWARE_UNREADABLE,
         "Unable to read the firmware version from the Communications Cable."},
        {IDS_INVALID_MAX_RECORD_COUNT, "Invalid Maximum Record Count."},
        {IDS_SERIAL_CHECKSUM_ERROR, "Serial port checksum error."},
    };
    return kStrings;
}

void RegisterResourceStrings()
{
    AfxRegisterStringResources(ResourceStrings());
}
