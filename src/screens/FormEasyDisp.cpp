#include "screens/FormEasyDisp.h"

#include "core/Form1.h"

namespace Lumedra {

FormEasyDisp::FormEasyDisp(Form1* owner) : QDialog(owner), owner(owner) {}

}  // namespace Lumedra
