/*
 * Forwards spectrometer calls to a table of function pointers taken from a DLL at run time.
 * RC_OpenDevice is the one call that starts load(), which sets module_ and fn_ together once every
 * entry point is found. The other calls only test fn_ and, while it is empty, return an invalid
 * handle or an error code or do nothing, so an open has to come first. Closing a device leaves the
 * library loaded; the destructor releases it.
 */
#ifdef _WIN32
#include "device/WindowsRcLibrary.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <algorithm>
#include <type_traits>

#include "base/WindowsApi.h"
#include "base/WindowsText.h"

namespace Lumedra {

namespace {

using OpenDeviceFn = HANDLE(WINAPI*)();
using OpenPipeFn = HANDLE(WINAPI*)(HANDLE);
using CloseFn = void(WINAPI*)(HANDLE);
using ReadUnitInfoFn = WORD(WINAPI*)(HANDLE, _tag_UnitInfo*);
using WriteUnitInfoFn = WORD(WINAPI*)(HANDLE, _tag_UnitInfo*, BYTE);
using ReadCalibFn = WORD(WINAPI*)(HANDLE, double*);
using WriteCalibFn = WORD(WINAPI*)(HANDLE, double*, BYTE);
using GetParamFn = WORD(WINAPI*)(HANDLE, _tag_UnitParam*);
using SetParamFn = WORD(WINAPI*)(HANDLE, _tag_UnitParam*);
using GetTempFn = WORD(WINAPI*)(HANDLE, double*);
using GetSensorDataFn = WORD(WINAPI*)(HANDLE, HANDLE, WORD*, WORD*, BYTE*);

// Both casts keep the value as it is, so a failed open reaches the caller with whatever handle the
// library returned.
HANDLE toHandle(RcHandle h) { return reinterpret_cast<HANDLE>(h); }
RcHandle fromHandle(HANDLE h) { return reinterpret_cast<RcHandle>(h); }

// The folder given, or else the folder of the running program.
// Backslashes only: the loader takes the folder of a path given with them as
// the place of the library's own dependencies (Qt names folders with "/").
std::wstring folderOf(const std::string& programFolder) {
    std::wstring folder = widenUtf8(programFolder);
    if (folder.empty()) {
        // 32768 characters hold the longest path Windows supports. A result of 0 (failure) or one
        // equal to the buffer size (cut off) gives an empty folder, never a truncated one.
        std::wstring path(32768, L'\0');
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        folder.assign(path.data(), n < path.size() ? n : 0);
        const auto slash = folder.find_last_of(L"\\/");
        folder.resize(slash == std::wstring::npos ? 0 : slash);
    }
    std::replace(folder.begin(), folder.end(), L'/', L'\\');
    // The file name is appended directly, so one separator is added when absent. An empty folder
    // stays empty, since a lone backslash would mean the root of the drive.
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

// The number comes first and does not depend on the system having a text: without one, code 126
// reads "error 126".
std::string systemMessage(DWORD error) {
    const std::string message = systemMessageOf(error);
    return "error " + std::to_string(error) + (message.empty() ? "" : ": " + message);
}

}  // namespace

// Defined here so that the Windows types stay out of the header. Once fn_ holds a table, none of
// its pointers is null, which is why the forwarding calls test fn_ alone.
struct WindowsRcLibrary::Entries {
    OpenDeviceFn openDevice = nullptr;
    OpenPipeFn openPipe = nullptr;
    CloseFn closePipe = nullptr;
    CloseFn closeDevice = nullptr;
    ReadUnitInfoFn readUnitInformation = nullptr;
    WriteUnitInfoFn writeUnitInformation = nullptr;
    ReadCalibFn readCalibrationValue = nullptr;
    WriteCalibFn writeCalibrationValue = nullptr;
    GetParamFn getParameter = nullptr;
    SetParamFn setParameter = nullptr;
    GetTempFn getTemperature = nullptr;
    GetSensorDataFn getSensorData = nullptr;
};

WindowsRcLibrary::WindowsRcLibrary(std::string programFolder) : programFolder_(std::move(programFolder)) {}

WindowsRcLibrary::~WindowsRcLibrary() {
    // module_ is set only by a complete load, so there is nothing to release after a failed one.
    // Device and pipe handles are not closed here; that stays with whoever opened them.
    if (module_) FreeLibrary(static_cast<HMODULE>(module_));
}

// Returns at once when the table exists, otherwise starts from the beginning each time. A failed
// attempt changes loadError_ only, so the next open can try again with clean state.
bool WindowsRcLibrary::load() {
    if (fn_) return true;
    // The full path, so that no other folder on the search path can supply the file.
    const std::wstring path = folderOf(programFolder_) + L"rcu1a.dll";
    // A damaged file or a missing dependency must not raise a system message
    // box that waits for someone at an unattended station: only the result counts.
    DWORD previousMode = 0;
    // previousMode is meaningful only when this call succeeds, so quiet decides whether there is a
    // mode to restore.
    const bool quiet = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // Read straight after the load, because restoring the error mode or building the message could
    // overwrite the thread's last error.
    const DWORD error = GetLastError();
    if (quiet) SetThreadErrorMode(previousMode, nullptr);
    if (!module) {
        loadError_ = "rcu1a.dll を読み込めません: " + narrowToUtf8(path) + " (" + systemMessage(error) + ")";
        return false;
    }

    Entries e;
    std::string missing;
    // Notes a missing ordinal and carries on, so one message names them all, for example "204,
    // 230".
    auto take = [&](auto& slot, WORD ordinal) {
        const FARPROC entry = GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
        if (!entry) {
            missing += (missing.empty() ? "" : ", ") + std::to_string(ordinal);
            return;
        }
        // The slot's own type decides the cast, and nothing checks the signature at run time: each
        // ordinal below must be paired with the member whose type matches it. The step through
        // void (*)() is the generic form compilers accept without a mismatch warning.
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(reinterpret_cast<void (*)()>(entry));
    };
    take(e.openDevice, 200);
    take(e.closeDevice, 201);
    take(e.openPipe, 204);
    take(e.closePipe, 205);
    take(e.readUnitInformation, 210);
    take(e.writeUnitInformation, 211);
    take(e.readCalibrationValue, 212);
    take(e.writeCalibrationValue, 213);
    take(e.getParameter, 220);
    take(e.setParameter, 221);
    take(e.getTemperature, 222);
    take(e.getSensorData, 230);
    if (!missing.empty()) {
        // The module is not yet in module_, so the destructor would not release it.
        FreeLibrary(module);
        loadError_ = "rcu1a.dll に次の序数の関数がありません: " + missing + " (" + narrowToUtf8(path) + ")";
        return false;
    }

    module_ = module;
    fn_ = std::make_unique<Entries>(e);
    // The text of an earlier failed attempt must not outlive a successful one.
    loadError_.clear();
    return true;
}

RcHandle WindowsRcLibrary::RC_OpenDevice() {
    if (!load()) return kRcInvalidHandle;
    return fromHandle(fn_->openDevice());
}

RcHandle WindowsRcLibrary::RC_OpenPipe(RcHandle device) {
    // Does not try to load: a device handle can only come from an open that already did.
    if (!fn_) return kRcInvalidHandle;
    return fromHandle(fn_->openPipe(toHandle(device)));
}

void WindowsRcLibrary::RC_ClosePipe(RcHandle pipe) {
    if (fn_) fn_->closePipe(toHandle(pipe));
}

void WindowsRcLibrary::RC_CloseDevice(RcHandle device) {
    if (fn_) fn_->closeDevice(toHandle(device));
}

std::uint16_t WindowsRcLibrary::RC_ReadUnitInformation(RcHandle device, _tag_UnitInfo* info) {
    if (!fn_) return kRcInvalidHandleCode;
    return fn_->readUnitInformation(toHandle(device), info);
}

std::uint16_t WindowsRcLibrary::RC_WriteUnitInformation(RcHandle device, const _tag_UnitInfo* info,
                                                        std::uint8_t writeEnable) {
    if (!fn_) return kRcInvalidHandleCode;
    _tag_UnitInfo record = *info;  // the library's parameter is not const
    return fn_->writeUnitInformation(toHandle(device), &record, writeEnable);
}

std::uint16_t WindowsRcLibrary::RC_ReadCalibrationValue(RcHandle device, RcCalibration* calib) {
    if (!fn_) return kRcInvalidHandleCode;
    // The block goes over as a bare double pointer without a length, so RcCalibration has to have
    // the size the library expects.
    return fn_->readCalibrationValue(toHandle(device), calib->value);
}

std::uint16_t WindowsRcLibrary::RC_WriteCalibrationValue(RcHandle device, const RcCalibration* calib,
                                                         std::uint8_t writeEnable) {
    if (!fn_) return kRcInvalidHandleCode;
    // A local copy again gives the library a writable block; anything it changes there is dropped
    // on return.
    RcCalibration block = *calib;
    return fn_->writeCalibrationValue(toHandle(device), block.value, writeEnable);
}

std::uint16_t WindowsRcLibrary::RC_GetParameter(RcHandle device, _tag_UnitParam* param) {
    if (!fn_) return kRcInvalidHandleCode;
    return fn_->getParameter(toHandle(device), param);
}

std::uint16_t WindowsRcLibrary::RC_SetParameter(RcHandle device, const _tag_UnitParam* param) {
    if (!fn_) return kRcInvalidHandleCode;
    _tag_UnitParam record = *param;
    return fn_->setParameter(toHandle(device), &record);
}

std::uint16_t WindowsRcLibrary::RC_GetTemperature(RcHandle device, double* celsius) {
    if (!fn_) return kRcInvalidHandleCode;
    return fn_->getTemperature(toHandle(device), celsius);
}

std::uint16_t WindowsRcLibrary::RC_GetSensorData(RcHandle device, RcHandle pipe, std::uint16_t* buffer,
                                                 std::uint16_t* word, std::uint8_t* byte) {
    if (!fn_) return kRcInvalidHandleCode;
    return fn_->getSensorData(toHandle(device), toHandle(pipe), buffer, word, byte);
}

}  // namespace Lumedra
#endif
