#include "screens/FormMenu.h"

#include "core/Form1.h"

namespace Lumedra {

FormMenu::FormMenu(Form1* owner) : QDialog(owner), owner(owner) {}

}  // namespace Lumedra
