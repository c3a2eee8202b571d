#include "core/Form1.h"

namespace Lumedra {

int Form1::open_device_productid() { return 0; }
int Form1::close_device() { return 0; }
int Form1::read_UnitInformation(RcHandle handle) { return 0; }
int Form1::write_UnitInformation(RcHandle handle) { return 0; }
int Form1::get_Parameter(RcHandle handle) { return 0; }
int Form1::set_Parameter(RcHandle handle) { return 0; }
int Form1::read_CalibrationValue(RcHandle handle) { return 0; }
int Form1::write_CalibrationValue(RcHandle handle) { return 0; }
int Form1::measure_temperature(RcHandle handle) { return 0; }
int Form1::pma_open_device(std::uint16_t id) { return 0; }
int Form1::pma_close_device(std::uint16_t id) { return 0; }
int Form1::pma_read_UnitInformation(std::uint16_t id) { return 0; }
int Form1::pma_get_Parameter(std::uint16_t id) { return 0; }
int Form1::pma_set_Parameter(std::uint16_t id) { return 0; }
int Form1::pma_set_shutter(std::uint16_t id) { return 0; }
int Form1::checkPMAParameter() { return 0; }
bool Form1::gateMoveRelLwl(int step) { return false; }
bool Form1::gateMotorSpeed() { return false; }
bool Form1::gateOriginCalibration() { return false; }
bool Form1::gateZeroReturn() { return false; }
bool Form1::gateMotorBusyCheck(int ms) { return false; }
bool Form1::gateMeasureInit() { return false; }
void Form1::btnUSB_Click() { }
void Form1::btnUnitRead_Click() { }
void Form1::btnUnitWrite_Click() { }
void Form1::btnParaGet_Click() { }
void Form1::btnParaSet2_Click() { }
void Form1::btnParaSet_Click() { }
void Form1::btnCalibRead_Click() { }
void Form1::btnCalibWrite_Click() { }
void Form1::btnTemp_Click() { }
void Form1::btnPMASet_Click() { }
void Form1::btnGateLwl_Click() { }
void Form1::btnGateClose_Click() { }
void Form1::btnGateStepperReset_Click() { }
void Form1::btnGatePicReset_Click() { }

}  // namespace Lumedra
