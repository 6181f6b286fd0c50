#include "platform/win32/HidReportDescriptor.h"

#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using case_print::PrintTo;

struct DescriptorCase
{
    const char* name;
    std::vector<BYTE> bytes;
    bool accepted;
    USHORT usagePage, usage, input, output, feature;
    bool numbered;
};

// Each descriptor is written item by item: prefix byte (tag, type, size) then its data, little
// endian. Lengths count one byte for the report id, whether or not reports are numbered.
const DescriptorCase kCases[] = {
    {"VendorSixtyFourInAndOut",
     {
         0x06, 0x00, 0xFF,  // Usage Page 0xFF00 (vendor), 2-byte global
         0x09, 0x01,        // Usage 1
         0xA1, 0x01,        // Collection (Application)
         0x15, 0x00,        //   Logical Minimum 0
         0x26, 0xFF, 0x00,  //   Logical Maximum 255
         0x75, 0x08,        //   Report Size 8 bits
         0x95, 0x40,        //   Report Count 64
         0x09, 0x01,        //   Usage 1
         0x81, 0x02,        //   Input: 64 bytes
         0x95, 0x40,        //   Report Count 64
         0x09, 0x01,        //   Usage 1
         0x91, 0x02,        //   Output: 64 bytes
         0xC0,              // End Collection
     },
     true, 0xFF00, 0x0001, 65, 65, 0, false},
    {"NumberedReportsTakeTheLongest",
     {
         0x06, 0x00, 0xFF,  // Usage Page 0xFF00
         0x09, 0x02,        // Usage 2
         0xA1, 0x01,        // Collection (Application)
         0x85, 0x01,        //   Report ID 1
         0x75, 0x08,        //   Report Size 8
         0x95, 0x10,        //   Report Count 16
         0x09, 0x01,        //   Usage 1
         0x81, 0x02,        //   Input: id 1, 16 bytes
         0x85, 0x02,        //   Report ID 2
         0x95, 0x20,        //   Report Count 32
         0x09, 0x01,        //   Usage 1
         0x81, 0x02,        //   Input: id 2, 32 bytes -> the longest input, 1 + 32
         0x95, 0x04,        //   Report Count 4
         0x09, 0x01,        //   Usage 1
         0xB1, 0x02,        //   Feature: id 2, 4 bytes -> 1 + 4
         0xC0,              // End Collection
     },
     true, 0xFF00, 0x0002, 33, 0, 5, true},
    {"BootKeyboard",
     {
         0x05, 0x01,  // Usage Page (Generic Desktop)
         0x09, 0x06,  // Usage (Keyboard)
         0xA1, 0x01,  // Collection (Application)
         0x05, 0x07,  //   Usage Page (Key Codes)
         0x19, 0xE0,  //   Usage Minimum 224
         0x29, 0xE7,  //   Usage Maximum 231
         0x15, 0x00,  //   Logical Minimum 0
         0x25, 0x01,  //   Logical Maximum 1
         0x75, 0x01,  //   Report Size 1
         0x95, 0x08,  //   Report Count 8
         0x81, 0x02,  //   Input: modifiers, 8 bits
         0x95, 0x01,  //   Report Count 1
         0x75, 0x08,  //   Report Size 8
         0x81, 0x01,  //   Input (constant): reserved, 8 bits
         0x95, 0x05,  //   Report Count 5
         0x75, 0x01,  //   Report Size 1
         0x05, 0x08,  //   Usage Page (LEDs)
         0x19, 0x01,  //   Usage Minimum 1
         0x29, 0x05,  //   Usage Maximum 5
         0x91, 0x02,  //   Output: LEDs, 5 bits
         0x95, 0x01,  //   Report Count 1
         0x75, 0x03,  //   Report Size 3
         0x91, 0x01,  //   Output (constant): padding, 3 bits -> 1 byte, + id = 2
         0x95, 0x06,  //   Report Count 6
         0x75, 0x08,  //   Report Size 8
         0x15, 0x00,  //   Logical Minimum 0
         0x25, 0x65,  //   Logical Maximum 101
         0x05, 0x07,  //   Usage Page (Key Codes)
         0x19, 0x00,  //   Usage Minimum 0
         0x29, 0x65,  //   Usage Maximum 101
         0x81, 0x00,  //   Input: six key codes, 48 bits -> 64 bits in all, 8 bytes + id = 9
         0xC0,        // End Collection
     },
     true, 0x0001, 0x0006, 9, 2, 0, false},
    {"FourByteUsageCarriesItsPage",
     {
         0x05, 0x01,                    // Usage Page (Generic Desktop), overridden below
         0x0B, 0x01, 0x00, 0x00, 0xFF,  // Usage 0xFF000001: page 0xFF00, usage 1
         0xA1, 0x01,                    // Collection (Application)
         0xC0,                          // End Collection
     },
     true, 0xFF00, 0x0001, 0, 0, 0, false},
    {"TruncatedInsideAnItem",
     {
         0x06, 0x00, 0xFF,  // Usage Page 0xFF00
         0x09, 0x01,        // Usage 1
         0xA1, 0x01,        // Collection (Application)
         0x75, 0x08,        //   Report Size 8
         0x95,              //   Report Count: its one data byte is missing
     },
     false, 0, 0, 0, 0, 0, false},
    {"TruncatedInsideACollection",
     {
         0x06, 0x00, 0xFF,  // Usage Page 0xFF00
         0x09, 0x01,        // Usage 1
         0xA1, 0x01,        // Collection (Application), never ended
         0x75, 0x08,        //   Report Size 8
     },
     false, 0, 0, 0, 0, 0, false},
    {"EndWithoutCollection", {0xC0}, false, 0, 0, 0, 0, 0, false},
};

class HidReportDescriptorTest : public testing::TestWithParam<DescriptorCase>
{};

TEST_P(HidReportDescriptorTest, ReadsWhatTheCapabilitiesNeed)
{
    const DescriptorCase& c = GetParam();
    HIDP_CAPS caps;
    BOOL numbered = FALSE;
    const BOOL ok = ParseHidReportDescriptor(c.bytes.data(), c.bytes.size(), &caps, &numbered);
    ASSERT_EQ(ok != FALSE, c.accepted);
    if (!c.accepted)
        return;
    EXPECT_EQ(caps.UsagePage, c.usagePage);
    EXPECT_EQ(caps.Usage, c.usage);
    EXPECT_EQ(caps.InputReportByteLength, c.input);
    EXPECT_EQ(caps.OutputReportByteLength, c.output);
    EXPECT_EQ(caps.FeatureReportByteLength, c.feature);
    EXPECT_EQ(numbered != FALSE, c.numbered);
}

INSTANTIATE_TEST_SUITE_P(Descriptors, HidReportDescriptorTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
