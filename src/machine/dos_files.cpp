// DOS file services (3Ch..43h, 56h, 68h) over host files in the start folder.
#include "machine/dos.h"

namespace machine::dos {

Status create(farptr, std::uint16_t, std::uint16_t&) { return {kAccessDenied}; }
Status open(farptr, std::uint8_t, std::uint16_t&) { return {kFileNotFound}; }
Status close(std::uint16_t) { return {kInvalidHandle}; }
Status read(std::uint16_t, farptr, std::uint16_t, std::uint16_t&) { return {kInvalidHandle}; }
Status write(std::uint16_t, farptr, std::uint16_t, std::uint16_t&) { return {kInvalidHandle}; }
Status remove(farptr) { return {kFileNotFound}; }
Status seek(std::uint16_t, std::int32_t, std::uint8_t, std::uint32_t&) { return {kInvalidHandle}; }
Status get_attributes(farptr, std::uint16_t&) { return {kFileNotFound}; }
Status set_attributes(farptr, std::uint16_t) { return {kFileNotFound}; }
Status rename(farptr, farptr) { return {kFileNotFound}; }
Status commit(std::uint16_t) { return {kInvalidHandle}; }
void inject_failure(std::uint8_t, int, std::uint16_t) {}
void clear_injected_failures() {}

}  // namespace machine::dos
