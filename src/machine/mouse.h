// Interrupt 33h: the mouse driver's services the program calls, one
// function each, shaped like the driver function it stands for.
//
// Positions are in the driver's virtual screen of 640 columns and 200 rows,
// in every video mode: in mode 13h a column is half a pixel (column = 2 x
// pixel), a row is a pixel row; in text mode a cell is 8 x 8 and positions
// are reported as multiples of 8.  Without a driver every function does
// nothing: reset reports 0 and read_position no buttons, its column and row
// left as they were, as an INT 33h that finds nothing behind its vector.
#pragma once

#include <cstdint>

#include "machine/memory.h"

namespace machine::mouse {

using memory::farptr;

// What reset reports when a driver is there.
inline constexpr std::uint16_t kInstalled = 0xFFFF;

// Button state bits (read_position, the handler's bx).
inline constexpr std::uint16_t kLeftButton = 0x01;
inline constexpr std::uint16_t kRightButton = 0x02;
inline constexpr std::uint16_t kMiddleButton = 0x04;

// Condition bits: the event mask of set_handler and the handler's ax.
inline constexpr std::uint16_t kMoved = 0x01;
inline constexpr std::uint16_t kLeftPressed = 0x02;
inline constexpr std::uint16_t kLeftReleased = 0x04;
inline constexpr std::uint16_t kRightPressed = 0x08;
inline constexpr std::uint16_t kRightReleased = 0x10;
inline constexpr std::uint16_t kMiddlePressed = 0x20;
inline constexpr std::uint16_t kMiddleReleased = 0x40;

// 00h: resets the driver (pointer hidden, at the middle of the screen, the
// whole screen as its range, no handler) and reports kInstalled and the
// number of buttons, or 0 when there is no driver (`buttons` then unchanged).
std::uint16_t reset(std::uint16_t& buttons);
// 01h: one step towards showing the pointer; it shows when the count reaches 0.
void show_pointer();
// 02h: one step away from showing it (the count goes below 0).
void hide_pointer();
// 03h: the button state; column and row of the pointer.
std::uint16_t read_position(std::int16_t& column, std::int16_t& row);
// 04h: moves the pointer, kept inside the ranges.
void set_position(std::int16_t column, std::int16_t row);
// 07h, 08h: the columns and rows the pointer may reach (the two limits in
// either order); the pointer is moved inside.
void set_horizontal_range(std::int16_t minimum, std::int16_t maximum);
void set_vertical_range(std::int16_t minimum, std::int16_t maximum);
// 0Ch: from now on the driver far-calls `handler` for every event whose
// condition bit is in `mask` (0: none; the mask alone decides, as a
// driver's does, so a null handler needs mask 0), with ax = the event's condition
// bits, bx = the button state, cx = column, dx = row.  The call comes at the
// program's next service call after the event, as an interrupt would.
void set_handler(std::uint16_t mask, farptr handler);

}  // namespace machine::mouse
