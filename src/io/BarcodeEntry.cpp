#include "io/BarcodeEntry.h"

namespace Lumedra {

BarcodeKey BarcodeEntry::keyDown(bool isEnter, std::size_t fieldLength) {
    BarcodeKey key;
    if (enterHandled_) {
        key.clearField = true;
        fieldLength = 0;
        enterHandled_ = false;
    }
    if (!isEnter) return key;
    key.taken = true;
    // A start refused by the measurement control still counts the Enter.
    key.measure = fieldLength >= kMinLength;
    key.refuse = !key.measure;
    enterHandled_ = true;
    return key;
}

}  // namespace Lumedra
