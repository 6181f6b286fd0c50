# Writes the udev rules that let the desktop user open the Communication Cables:
#   cmake -DVENDOR_ID=0x1234 -DDRIVER_CABLE_IDS="1234:0100" -DOUTPUT=70-torvellan-cables.rules
#         -P tools/cable-rules.cmake
# VENDOR_ID is decimal or 0x-hexadecimal; DRIVER_CABLE_IDS holds "vvvv:pppp" hexadecimal pairs,
# ';'-separated. Vendor 0 matches no cable, so the file then holds comments only. The number
# 70 sorts before the seat rules that turn "uaccess" into the user's rights.
if(NOT DEFINED VENDOR_ID OR NOT DEFINED OUTPUT)
    message(FATAL_ERROR "cable-rules.cmake needs -DVENDOR_ID=... and -DOUTPUT=...")
endif()

set(access "TAG+=\"uaccess\", GROUP=\"plugdev\", MODE=\"0660\"")

# Four lower-case hexadecimal digits, as sysfs writes idVendor and idProduct.
function(to_hex4 value out)
    math(EXPR v "${value}" OUTPUT_FORMAT HEXADECIMAL)
    string(REPLACE "0x" "" v "${v}")
    string(LENGTH "${v}" n)
    while(n LESS 4)
        string(PREPEND v "0")
        math(EXPR n "${n} + 1")
    endwhile()
    string(TOLOWER "${v}" v)
    set(${out} "${v}" PARENT_SCOPE)
endfunction()

math(EXPR vendor "${VENDOR_ID}")
set(text "# Torvellan: USB Communication Cables may be opened by the desktop user.\n")
string(APPEND text "# Reconnect the cable after installing this file.\n")
if(vendor EQUAL 0)
    string(APPEND text "# No cable vendor id was configured: no rules.\n")
else()
    to_hex4(${vendor} vendor_hex)
    string(APPEND text "\n# HID cable\n")
    string(APPEND text "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"${vendor_hex}\", "
                       "ATTRS{idProduct}==\"0101\", ${access}\n")
    if(DEFINED DRIVER_CABLE_IDS AND NOT DRIVER_CABLE_IDS STREQUAL "")
        string(APPEND text "\n# driver cables\n")
        string(REPLACE "," ";" pairs "${DRIVER_CABLE_IDS}")
        foreach(pair IN LISTS pairs)
            string(REGEX MATCH "^([0-9A-Fa-f]+):([0-9A-Fa-f]+)$" ok "${pair}")
            if(NOT ok)
                message(FATAL_ERROR "cable-rules.cmake: bad pair '${pair}' (want vvvv:pppp)")
            endif()
            to_hex4("0x${CMAKE_MATCH_1}" v)
            to_hex4("0x${CMAKE_MATCH_2}" p)
            if(v STREQUAL "0000")
                continue()
            endif()
            string(APPEND text "SUBSYSTEM==\"usb\", ATTR{idVendor}==\"${v}\", "
                               "ATTR{idProduct}==\"${p}\", ${access}\n")
        endforeach()
    endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
