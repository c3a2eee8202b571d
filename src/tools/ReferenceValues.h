#pragma once
// The laboratory's values of the samples: a text file of lines "key,value",
// the key naming an S row by its barcode (or, in a single file without
// barcodes, by its measurement number).

#include <optional>
#include <string>
#include <vector>

namespace Lumedra {

struct ReferenceValue {
    std::string key;
    std::optional<double> value;  // empty: the line gives no value, the sample is left out
    int line = 0;                 // 1-based, empty lines counted
};

// What a header line says of the property: "octane" or "moisture [%]".
struct PropertyName {
    std::string name, unit;  // empty when the file has no header
};

// Blanks around the key and the value are dropped; a first line whose value
// is not a number is a header, naming the property (and its unit in [] or
// ()). On failure a one-line reason naming the line (a value that is not a
// number, a key given twice).
std::optional<std::string> readReferenceValues(const std::string& path, std::vector<ReferenceValue>& out,
                                               PropertyName* property = nullptr);

}  // namespace Lumedra
