/*
 * Pins the texts that getError gives for library return codes and the model names that
 * getSensorName gives for the first character of a unit ID.
 */
#include <gtest/gtest.h>

#include "device/RcCodes.h"

using namespace Lumedra;

TEST(RcCodes, NamesEveryListedCodeAndUnknownOtherwise) {
    // The last four rows fall outside the list: 4 and 23 just follow listed codes, -2 lies below
    // the lowest, and 65535 is what -1 becomes in 16 unsigned bits, which must not be named as -1
    // is.
    const std::pair<int, const char*> table[] = {
        {-1, "INVALID_HANDLE_VALUE"},
        {0, "USBDEV_SUCCESS"},
        {1, "USBDEV_INVALID_HANDLE"},
        {2, "USBDEV_UNSUCCESS"},
        {3, "USBDEV_INVALID_VALUE"},
        {11, "USBDEV_CHECK_NORMAL"},
        {12, "USBDEV_CHECK_INVALID"},
        {13, "USBDEV_CHECK_REMOVE"},
        {14, "USBDEV_CHECK_OTHER"},
        {15, "USBDEV_RESET_ERROR"},
        {20, "USBDEV_BULK_SIZE_ERROR"},
        {21, "USBDEV_BULK_READ_ERROR"},
        {22, "USBDEV_BULK_NOT_UPDATE"},
        {30, "USBDEV_ADC_OUTPUT_ERROR"},
        {101, "USBDEV_TIME_OVER_ERROR"},
        {102, "USBDEV_TIME_UNDER_ERROR"},
        {103, "USBDEV_TIME_SET_ERROR"},
        {106, "USBDEV_SET_GAIN_ERROR"},
        {107, "USBDEV_GET_TEMP_ERROR"},
        {108, "USBDEV_SET_TRIGGER_ERROR"},
        {201, "USBDEV_RW_EEP_ADDR_ERROR"},
        {202, "USBDEV_RW_EEP_SIZE_ERROR"},
        {203, "USBDEV_RW_EEP_OVERERROR"},
        {204, "USBDEV_RW_EEP_ERROR"},
        {4, "unknown"},
        {-2, "unknown"},
        {23, "unknown"},
        {65535, "unknown"},
    };
    for (const auto& [code, name] : table) EXPECT_EQ(getError(code), name) << "code " << code;
}

TEST(RcCodes, ModelNameFromFirstCharacterOfUnitId) {
    EXPECT_EQ(getSensorName('b'), "C11008MA RC-SWNIR");
    EXPECT_EQ(getSensorName('c'), "C11007MA RC-VIS");
    // Capitals do not match, and '\0' is what an empty ID would supply. The failure text prints
    // the number because that character cannot be seen.
    for (char other : {'B', 'C', 'x', '\0', ' '}) EXPECT_EQ(getSensorName(other), "") << int(other);
}
