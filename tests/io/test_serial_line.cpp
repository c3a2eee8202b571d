#include <gtest/gtest.h>

#include "io/SerialLine.h"

using namespace Lumedra;

TEST(SerialLine, ComNamesLeadToDeviceLinks) {
#ifdef _WIN32
    EXPECT_EQ(serialDevicePath("COM3"), "COM3");
#else
    EXPECT_EQ(serialDevicePath("COM1"), "/dev/COM1");
    EXPECT_EQ(serialDevicePath("COM30"), "/dev/COM30");
    EXPECT_EQ(serialDevicePath("COM"), "COM");
    EXPECT_EQ(serialDevicePath("COM0"), "COM0");
    EXPECT_EQ(serialDevicePath("COMX"), "COMX");
    EXPECT_EQ(serialDevicePath("/dev/ttyUSB0"), "/dev/ttyUSB0");
#endif
}

TEST(SerialLine, WritesSevenBitText) {
    EXPECT_EQ(toSerialAscii("SL,12\r\n"), "SL,12\r\n");
    EXPECT_EQ(toSerialAscii("ST,１０"), "ST,??");  // full-width digits: one mark each
    EXPECT_EQ(toSerialAscii("a\xC3\xA9z"), "a?z");
    EXPECT_EQ(toSerialAscii("\x80"), "?");
}

TEST(SerialLine, BrokenUtf8GivesOneMarkPerRunOfBytesOutsideAscii) {
    EXPECT_EQ(toSerialAscii("a\xE3\x81z"), "a?z");       // a character cut off
    EXPECT_EQ(toSerialAscii("a\xC3\xA9\xA9z"), "a?z");   // a stray byte after a character
    EXPECT_EQ(toSerialAscii("a\x80\xFF\x80z"), "a??z");  // a stray byte after ASCII, a byte of no lead
}
