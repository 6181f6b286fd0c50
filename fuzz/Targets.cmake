# The fuzz targets: name, source in targets/, the libraries it reaches, the labels of its replay
# test and the largest input worth trying. A reader that joins adds one line here, its source
# and its seeds in corpus/<name>/.
torvellan_fuzz_target(logfile  LogFileTarget.cpp      LINK Torvellan::data
                      LABELS data  MAX_LEN 65536)
torvellan_fuzz_target(datadoc  DataDocumentTarget.cpp LINK Torvellan::data
                      LABELS data  MAX_LEN 131072)
torvellan_fuzz_target(objects  ObjectGraphTarget.cpp  LINK Torvellan::grid_engine
                      LABELS grid grid-engine  MAX_LEN 16384)
torvellan_fuzz_target(styles   StyleArchiveTarget.cpp LINK Torvellan::grid_engine
                      LABELS grid grid-engine  MAX_LEN 16384)
torvellan_fuzz_target(gridarchive GridArchiveTarget.cpp LINK Torvellan::grid_engine
                      LABELS grid grid-engine  MAX_LEN 16384)
torvellan_fuzz_target(browseparam BrowseParamTarget.cpp LINK Torvellan::grid_features
                      LABELS grid grid-features  MAX_LEN 16384)
torvellan_fuzz_target(formula  FormulaTarget.cpp      LINK Torvellan::grid_formula
                      LABELS grid grid-formula  MAX_LEN 4096)
torvellan_fuzz_target(text     TextTarget.cpp         LINK Torvellan::grid_engine
                      LABELS platform platform-core  MAX_LEN 1024)
torvellan_fuzz_target(settings SettingsTarget.cpp     LINK Torvellan::platform_win32
                      LABELS platform platform-win32  MAX_LEN 65536)
torvellan_fuzz_target(profile  ProfileTarget.cpp      LINK Torvellan::grid_engine
                      LABELS platform platform-win32  MAX_LEN 16384)
torvellan_fuzz_target(dib      DibTarget.cpp          LINK Torvellan::platform_gdi
                      LABELS platform platform-ui platform-ui-gdi  MAX_LEN 65536)
torvellan_fuzz_target(vrs      RateScheduleFileTarget.cpp LINK Torvellan::data
                      LABELS data  MAX_LEN 16384)
torvellan_fuzz_target(logger   SerialLoggerTarget.cpp LINK Torvellan::comm
                      LABELS comm  MAX_LEN 65536)
torvellan_fuzz_target(hiddescriptor HidDescriptorTarget.cpp LINK Torvellan::platform_win32
                      LABELS platform platform-win32  MAX_LEN 4096)
torvellan_fuzz_target(csvimport CsvImportTarget.cpp   LINK Torvellan::data
                      LABELS data  MAX_LEN 65536)
torvellan_fuzz_target(graphattributes GraphAttributesTarget.cpp LINK Torvellan::views_graph
                      LABELS views views-graph  MAX_LEN 8192)
torvellan_fuzz_target(usbcable UsbCableTarget.cpp     LINK Torvellan::comm
                      LABELS comm  MAX_LEN 65536)
torvellan_fuzz_target(loggerhex LoggerFirmwareFileTarget.cpp LINK Torvellan::comm
                      LABELS comm  MAX_LEN 65536)
torvellan_fuzz_target(printdevice PrintDeviceTarget.cpp LINK Torvellan::grid_features
                      LABELS grid grid-features  MAX_LEN 4096)
torvellan_fuzz_target(dropdata DropDataTarget.cpp     LINK Torvellan::grid_features
                      LABELS grid grid-features  MAX_LEN 4096)
torvellan_fuzz_target(currency CurrencyTextTarget.cpp LINK Torvellan::grid_widgets
                      LABELS grid grid-widgets  MAX_LEN 1024)
torvellan_fuzz_target(textpaste TextPasteTarget.cpp   LINK Torvellan::grid_features
                      LABELS grid grid-features  MAX_LEN 4096)
torvellan_fuzz_target(stylepaste StylePasteTarget.cpp LINK Torvellan::grid_features
                      LABELS grid grid-features  MAX_LEN 16384)
torvellan_fuzz_target(datetimeformat DateTimeFormatTarget.cpp
                      LINK Torvellan::grid_widgets Torvellan::platform_win32
                      LABELS grid grid-widgets  MAX_LEN 1024)
torvellan_fuzz_target(oleobject OleObjectDataTarget.cpp LINK Torvellan::grid_controls
                      LABELS grid grid-controls  MAX_LEN 1024)
torvellan_fuzz_target(directmarker DirectCopyMarkerTarget.cpp LINK Torvellan::grid_features
                      LABELS grid grid-features  MAX_LEN 64)
torvellan_fuzz_target(progresscaption ProgressCaptionTarget.cpp
                      LINK Torvellan::grid_controls Torvellan::grid_features
                      LABELS grid grid-controls  MAX_LEN 256)
torvellan_fuzz_target(datetimetext DateTimeTextTarget.cpp
                      LINK Torvellan::grid_controls Torvellan::grid_features
                      LABELS grid grid-controls  MAX_LEN 512)
torvellan_fuzz_target(rtf      RtfTarget.cpp          LINK Torvellan::platform_window
                      LABELS platform platform-ui platform-ui-controls  MAX_LEN 65536)
torvellan_fuzz_target(choicelist ChoiceListTarget.cpp
                      LINK Torvellan::grid_controls Torvellan::grid_features
                      LABELS grid grid-controls  MAX_LEN 4096)
