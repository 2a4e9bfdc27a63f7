#pragma once

#include "input/device_banks.h"
#include "input/input_source.h"
#include "input/window_bound.h"
#include "vell/input.h"

namespace vell {

inline constexpr uint32_t kMouseEntryCount = 8;

// Buttons, cursor and wheel as the source reports them. With a window the
// cursor is read in that window's coordinates.
class Mouse : public DeviceBanks<IMouse, kMouseEntryCount> {
public:
    Mouse(InputSource& source, void* window);
    ~Mouse() override;

    bool Update() override;
    bool IsConnected() const override { return true; }
    void SetPosition(const Point2D<int32_t>* position) override;
    Point2D<int32_t> GetPosition() const override;
    int32_t GetWheel() const override;

protected:
    InputSource& Source() const { return source_; }
    void* Window() const { return window_; }

private:
    InputSource& source_;
    void* window_;
    // The wheel serial this mouse last took; events up to it are reported.
    uint32_t wheelSerial_;
};

using Mouse2 = WindowBound<Mouse>;

}  // namespace vell
