#include "core/Form1.h"

namespace Lumedra {

void Form1::RelocationForm() { }
void Form1::RelocationFormMessage(int intSysWidth, int intSysHeight) { }
void Form1::RelocationFormMain(int intSysWidth, int intSysHeight) { }
void Form1::RelocationFormSub(int intSysWidth, int intSysHeight) { }
void Form1::dispVirtualTabWidth() { }
void Form1::btnVirtualTabAllDisable() { }
void Form1::setButtonTextColor() { }
void Form1::btnSoftSetting_Click() { }
void Form1::btnBack_Click() { }
void Form1::btnSoftInfo_Click() { }
void Form1::btnTabSoftSetting_Click() { }
void Form1::btnTabChCorrect_Click() { }
void Form1::btnTabCondition_Click() { }
void Form1::btnTabParameter_Click() { }
void Form1::btnTabAdvanced_Click() { }
void Form1::btnTabDebug_Click() { }
void Form1::ViewMenu() { }
void Form1::ViewEasyDisp() { }
void Form1::DelViewTargetScreen() { }
void Form1::btnMenu_Click() { }
void Form1::btnEasyDisp_Click() { }
void Form1::coverScreen(QWidget* window) { }

}  // namespace Lumedra
