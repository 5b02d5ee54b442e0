#pragma once
// The simulated devices of a run without hardware: the plate of the chosen type code is
// made to reach a simulated device that speaks its real protocol, through the same
// drivers as the hardware.
//   - acquisition boards (majors 15, 16) over USB: a simulated board behind the USB
//     transport; over Wi-Fi: the same board as a TCP server on the loopback address, with
//     an access point that is always in range and joined;
//   - vendor-driver plates (major 13) and the walkway (major 14): simulated plates behind
//     the vendor transport;
//   - the treadmill speed sensor: a simulated sensor on a pseudo-terminal.
// The simulated patient (TSimFeet, its gait from the [Simulation] section of the main
// settings file) stands quietly on both feet in a live stream and a posture recording,
// makes one rolling step per dynamic recording (the left foot, then the right, in turn),
// walks along the plate with one foot per pass, in turn, while the multiple capture window
// is open, walks a pass of alternating steps along a walkway and runs on a treadmill. It
// walks across a plate as across a real one, along the plate's X axis (towards growing
// columns): a dynamic step reaches the program lying along the rows, as a real plate sends
// it, and the acquisition turns it upright when it stores it.
//
// Ownership: the object owns its simulated devices and, while it lives, replaces the
// board's USB transport factory, the board's address and port, the Wi-Fi network service
// and the vendor transport; its destruction puts back what was there before (the driver
// using them must be gone by then).
#include "devices/simfeet.h"

#include <QString>
#include <memory>

class TSimBoard;
class TSimBoardServer;
class TSimPavo;
class TSimVendorTransport;

class TPlateSimulation {
public:
    TPlateSimulation();
    ~TPlateSimulation();
    TPlateSimulation(const TPlateSimulation&) = delete;
    TPlateSimulation& operator=(const TPlateSimulation&) = delete;

    // Makes the next plate of typePF on that interface (0 USB, 1 Wi-Fi) reach a simulated
    // device of that product and geometry. False for a code no simulated device serves.
    // On a walkway, `treadmill` makes the patient run on the belt instead of walking a pass;
    // `turned`: the walkway lies half a turn round under the belt (the configuration's right
    // side), so its images reach the program turned, as the acquisition expects them.
    bool Prepare(int typePF, int indexInterface, bool treadmill = false, bool turned = false);

    // What the simulated patient does: read from the main settings file at construction;
    // a change applies from the next Prepare.
    TSimGait Gait;

    // The simulated speed sensor (created at the first call); its serial port is
    // SpeedSensorPort().
    TSimPavo& SpeedSensor();
    QString SpeedSensorPort();

    // The devices prepared last (null when not prepared).
    std::shared_ptr<TSimBoard> Board;            // board over USB or Wi-Fi
    std::unique_ptr<TSimBoardServer> Server;     // the board's Wi-Fi access point
    std::shared_ptr<TSimVendorTransport> Vendor; // vendor plates and walkway

    // The simulated speed sensor counts the belt the simulated patient runs on (Gait.SpeedKmh):
    // as many counts a second as the default coefficients (km/h = counts a second x
    // kSensorCoefA + kSensorCoefB) read as that speed, whatever the reading period.
    static constexpr double kSensorCoefA = 0.5853, kSensorCoefB = -0.1618;
    static double SensorCountsPerSecond(double kmh) { return (kmh - kSensorCoefB) / kSensorCoefA; }

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
    std::unique_ptr<TSimPavo> pavo_;
};
