#include "core/Form1.h"

namespace Lumedra {

void Form1::btnMeasure_Click() { }
void Form1::btnMeasureOne_Click() { }
void Form1::subMeasureOneStart() { }
void Form1::subMeasureOneStop() { }
void Form1::timer1_Tick() { }
void Form1::subMeasureOneExe() { }
int Form1::measure_target(RcHandle deviceHandle, RcHandle pipeHandle) { return 0; }
void Form1::btnSUMCalc_Click() { }

}  // namespace Lumedra
