#pragma once
// Barcode entry, the same on the main and on the inspection screen: a reader
// types the code into the barcode field and ends it with Enter, which starts
// a single measurement when the code is long enough. The code stays in the
// field until the next key, which then begins a new code.

#include <cstddef>

namespace Lumedra {

// What the screen does with one key pressed in a barcode field.
struct BarcodeKey {
    bool clearField = false;  // before the key: a completed code is in the field
    bool taken = false;       // Enter: it ends the scan and goes no further
    bool measure = false;     // Enter after a code: a single measurement
    bool refuse = false;      // Enter after a misread: the error sound
};

class BarcodeEntry {
public:
    // A code shorter than this is a misread, not a sample.
    static constexpr std::size_t kMinLength = 5;

    // enterHandled: PbolBarcodeEnter, shared by the two screens' fields.
    explicit BarcodeEntry(bool& enterHandled) : enterHandled_(enterHandled) {}

    // fieldLength: the characters in the field before the key.
    BarcodeKey keyDown(bool isEnter, std::size_t fieldLength);

private:
    bool& enterHandled_;
};

}  // namespace Lumedra
