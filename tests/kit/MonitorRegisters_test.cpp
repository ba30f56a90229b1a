// What each monitor entry point leaves in the registers and flags: one row
// per entry point, the registers before the CALL and after the routine's
// RET, with what it shows. The values after are the ones docs/kits.md gives
// for each routine (worked from the SDK-85 listing), written out by hand.
#include "Kit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct Registers {
    std::uint8_t A, B, C, D, E, H, L, F;
};

struct MemoryByte {
    std::uint16_t Address;
    std::uint8_t Value;
};

struct EntryRow {
    const char* Kit;
    std::uint16_t Entry;
    const char* Key; // pressed before the call, or nullptr
    Registers Before;
    MemoryByte Memory[2];
    Registers After;
    const char* Display; // address field, a space, data field
};

constexpr Registers _Before = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x01};

const EntryRow _Rows[] = {
    // SDK-85 (sdk85-listing): the display routines end in OUTPT's loop.
    {"sdk85", 0x01D7, nullptr, _Before, {}, {0xFF, 0xFF, 0x00, 0x03, 0x99, 0x03, 0x9E, 0x44}, "       "},
    {"sdk85", 0x02E7, "7", _Before, {}, {0x07, 0x22, 0x33, 0x44, 0x55, 0x20, 0xFE, 0x00}, "       "},
    {"sdk85", 0x035F, nullptr, _Before, {{0x20F6, 0x50}, {0x20F7, 0x20}},
     {0x0C, 0xFF, 0x00, 0x03, 0x84, 0x20, 0xFD, 0x44}, "2050   "},
    {"sdk85", 0x0362, nullptr, {0x11, 0x22, 0x33, 0x44, 0x55, 0x12, 0x34, 0x01}, {},
     {0x0C, 0xFF, 0x00, 0x03, 0x84, 0x20, 0xFD, 0x44}, "1234   "},
    {"sdk85", 0x0363, nullptr, {0x11, 0x22, 0x33, 0xAB, 0xCD, 0x66, 0x77, 0x01}, {},
     {0x0C, 0xFF, 0x00, 0x03, 0x84, 0x20, 0xFD, 0x44}, "ABCD   "},
    {"sdk85", 0x036B, nullptr, _Before, {{0x20F8, 0x3A}}, {0x0C, 0xFF, 0x00, 0x03, 0x84, 0x20, 0xFB, 0x44}, "     3A"},
    {"sdk85", 0x036E, nullptr, {0x5C, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x01}, {},
     {0x0C, 0xFF, 0x00, 0x03, 0x84, 0x20, 0xFB, 0x44}, "     5C"},
    // Dyna-85: the SDK-85's work at the same addresses.
    {"dyna85", 0x0362, nullptr, {0x11, 0x22, 0x33, 0x44, 0x55, 0x20, 0x17, 0x01}, {},
     {0x0C, 0xFF, 0x00, 0x03, 0x84, 0x20, 0xFD, 0x44}, "2017   "},
    {"dyna85", 0x036E, nullptr, {0x05, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x01}, {},
     {0x0C, 0xFF, 0x00, 0x03, 0x84, 0x20, 0xFB, 0x44}, "     05"},
    {"dyna85", 0x02E7, "C", _Before, {}, {0x0C, 0x22, 0x33, 0x44, 0x55, 0x20, 0xFE, 0x00}, "       "},
    // ALS: the current address at FFF7H (high digits first), the data at FFF9H.
    {"als85", 0x0634, "3", _Before, {}, {0x03, 0x22, 0x33, 0x44, 0x55, 0x20, 0xFE, 0x00}, "       "},
    {"als85", 0x06BC, nullptr, _Before, {{0xFFF7, 0x20}, {0xFFF8, 0x17}},
     {0x0C, 0xFF, 0x00, 0x03, 0x84, 0x20, 0xFD, 0x44}, "2017   "},
    {"als85", 0x06D3, nullptr, _Before, {{0xFFF9, 0x05}}, {0x0C, 0xFF, 0x00, 0x03, 0x84, 0x20, 0xFB, 0x44}, "     05"},
    {"als85", 0x06D6, nullptr, _Before, {{0xFFF9, 0x03}}, {0x0C, 0xFF, 0x00, 0x03, 0x84, 0x20, 0xFB, 0x44}, "     03"},
};

TEST(MonitorRegisters, EachEntryLeavesWhatItsRowSays)
{
    for (const EntryRow& row : _Rows) {
        SCOPED_TRACE(std::string(row.Kit) + " " + std::to_string(row.Entry));
        Kit kit;
        const KitProfile* profile = FindKitProfile(row.Kit);
        ASSERT_NE(profile, nullptr);
        SetUpKit(kit, *profile);
        auto cpu = std::make_unique<CpuState>();
        ResetCpu(*cpu, CpuModel::I8085);
        cpu->A = row.Before.A, cpu->B = row.Before.B, cpu->C = row.Before.C, cpu->D = row.Before.D;
        cpu->E = row.Before.E, cpu->H = row.Before.H, cpu->L = row.Before.L, cpu->F = row.Before.F;
        for (const MemoryByte& byte : row.Memory)
            if (byte.Address != 0)
                cpu->Memory[byte.Address] = byte.Value;
        if (row.Key) {
            ASSERT_TRUE(PressKitKey(kit, row.Key));
        }
        // CALL from C000H: the return address C003H on the stack at C0FEH.
        cpu->SP = 0xC0FE;
        cpu->Memory[0xC0FE] = 0x03;
        cpu->Memory[0xC0FF] = 0xC0;
        cpu->PC = row.Entry;
        ASSERT_EQ(ServeMonitor(kit, *cpu), MonitorEvent::Served);
        EXPECT_EQ(cpu->PC, 0xC003);
        EXPECT_EQ(cpu->SP, 0xC100);
        const Registers& after = row.After;
        EXPECT_EQ(cpu->A, after.A);
        EXPECT_EQ(cpu->B, after.B);
        EXPECT_EQ(cpu->C, after.C);
        EXPECT_EQ(cpu->D, after.D);
        EXPECT_EQ(cpu->E, after.E);
        EXPECT_EQ(cpu->H, after.H);
        EXPECT_EQ(cpu->L, after.L);
        EXPECT_EQ(cpu->F, after.F);
        EXPECT_EQ(DescribeKitDisplay(kit), row.Display);
    }
}

// Every entry point but the returns to the monitor has a row above.
TEST(MonitorRegisters, EveryEntryHasARow)
{
    for (const KitProfile& profile : _KitProfiles)
        for (const MonitorEntry& entry : profile.Entries) {
            if (entry.Service == MonitorService::ReturnToMonitor) {
                EXPECT_EQ(entry.Changes, 0) << profile.Name << " " << entry.Name;
                continue;
            }
            bool found = false;
            for (const EntryRow& row : _Rows)
                found = found || (std::string(row.Kit) == profile.Name && row.Entry == entry.Address);
            EXPECT_TRUE(found) << profile.Name << " " << entry.Name;
        }
}

} // namespace
