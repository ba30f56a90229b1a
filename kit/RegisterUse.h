// Which registers an instruction reads and which it writes, as the bits of
// MonitorEntry::Changes (_ChangesA ... _ChangesFlags), worked out from the
// instruction table's row of the opcode: the kit's watch for a program that
// reads a register a monitor routine changed, before writing it.
#pragma once

#include "InstructionSet.h"

#include <cstdint>

struct RegisterUse {
    std::uint8_t Reads = 0;
    std::uint8_t Writes = 0;
    bool Exchanges = false; // XCHG: D, E and H, L trade places
};

// A value that does not depend on what it reads (XRA A, SUB A) reads
// nothing; PUSH, which saves a register whatever it holds, reads nothing.
RegisterUse DescribeRegisterUse(CpuModel cpu, std::uint8_t opcode);

// What a monitor routine left changed and the program has not written
// since, and the first read of such a register (once per run).
struct ChangedRegisterWatch {
    std::uint8_t Changed = 0;           // bits of registers the routine changed, not yet written
    const char* Entry = nullptr;        // the routine that changed them
    bool Found = false;                 // a read of one was seen
    std::uint16_t ReadAt = 0;           // the instruction that read it
    std::uint8_t ReadRegister = 0;      // the register's bit
    const char* ReadAfter = nullptr;    // the routine that had changed it
};

// Before the instruction at address with opcode runs: notes the first read
// of a changed register, then forgets the registers it writes.
void WatchRegisterUse(ChangedRegisterWatch& watch, CpuModel cpu, std::uint8_t opcode, std::uint16_t address);

// "B", "flags": the name of one register bit.
const char* NameChangedRegister(std::uint8_t bit);
