#include "io/StationPeripherals.h"

namespace Lumedra {

namespace {
class Silent final : public SoundOutput {
public:
    void playFile(const std::string&) override {}
    void playSystem(SystemSound) override {}
};
class ClosedLink final : public SerialLink {
public:
    bool isOpen() const override { return false; }
    void writeLine(const std::string&) override {}
};
}  // namespace

std::unique_ptr<SoundOutput> makeStationSound() { return std::make_unique<Silent>(); }
std::unique_ptr<SerialLink> makeStationSerialLink() { return std::make_unique<ClosedLink>(); }

}  // namespace Lumedra
