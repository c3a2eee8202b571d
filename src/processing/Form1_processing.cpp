#include "core/Form1.h"

namespace Lumedra {

void Form1::setWLRange(double lower, double upper) { }
void Form1::setWLAxis() { }
int Form1::getWLtoCH(double wl) const { return 0; }
double Form1::CalcProcess(bool bolOneOrALL) { return 0.0; }
void Form1::DispCalc(double dblCalc) { }
void Form1::btnJudgeFormula1_Click() { }
void Form1::dispJudgeFormula1() { }

}  // namespace Lumedra
