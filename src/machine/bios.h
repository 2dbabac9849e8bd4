// The BIOS services the program calls: video (10h), keyboard (16h) and the
// clock tick (1Ah).
#pragma once

#include <cstdint>

#include "machine/memory.h"

namespace machine::bios {

using memory::farptr;

// --- video, interrupt 10h ---
inline constexpr std::uint8_t kTextMode = 0x03;   // 80 x 25 colour text, B800h
inline constexpr std::uint8_t kVgaMode = 0x13;    // 320 x 200 x 256, A000h
void set_video_mode(std::uint8_t mode);            // 00h
std::uint8_t video_mode();
void teletype(std::uint8_t ch);                    // 0Eh: at the cursor, in the mode's own way
void read_dac_block(std::uint16_t first, std::uint16_t count, farptr dest);  // 10h/17h: 6-bit r, g, b
// The teletype cursor, in the character grid of the mode (80 x 25 text, 40 x 25 in mode 13h).
int cursor_column();
int cursor_row();
// The 8 x 8 character shapes of codes 0..127 in the ROM at F000:FA6E, a
// byte a row, top row first, bit 7 leftmost.
inline constexpr farptr kRomFont = memory::make_far(0xF000, 0xFA6E);
inline constexpr int kFontCell = 8;
inline constexpr int kFontCodes = 128;
inline constexpr int kFontBytes = kFontCodes * kFontCell;  // 1024

// --- keyboard, interrupt 16h, and the buffer behind it ---
// A key as the BIOS keeps it: scan code in the high byte, character in the low.
inline constexpr int kBufferSize = 16;
std::uint16_t read_key();                    // 16h/00h: waits
bool key_waiting(std::uint16_t* key = nullptr);  // 16h/01h: does not take it
// 16h/05h: puts a key at the end of the buffer as if it had been typed;
// false when the buffer is full and the key is dropped.
bool store_key(std::uint16_t key);

// --- clock, interrupt 1Ah ---
// 1Ah/00h: ticks since midnight, 18.2 per second (1573040 a day) from the machine's clock.
std::uint32_t tick_count();

}  // namespace machine::bios
