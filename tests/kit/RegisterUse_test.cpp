// Which registers an instruction reads and writes, and the watch for a read
// of a register that a monitor routine changed.
#include "Kit.h"
#include "RegisterUse.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr std::uint8_t A = _ChangesA, B = _ChangesB, C = _ChangesC, D = _ChangesD, E = _ChangesE, H = _ChangesH,
                       L = _ChangesL, F = _ChangesFlags;

struct UseRow {
    std::uint8_t Opcode;
    const char* Instruction;
    std::uint8_t Reads;
    std::uint8_t Writes;
};

const UseRow _Uses[] = {
    {0x78, "MOV A,B", B, A},
    {0x70, "MOV M,B", B | H | L, 0},
    {0x7E, "MOV A,M", H | L, A},
    {0x06, "MVI B", 0, B},
    {0x36, "MVI M", H | L, 0},
    {0x04, "INR B", B, B | F},
    {0x34, "INR M", H | L, F},
    {0x0D, "DCR C", C, C | F},
    {0x80, "ADD B", A | B, A | F},
    {0x88, "ADC B", A | B | F, A | F},
    {0xAF, "XRA A", 0, A | F},
    {0x97, "SUB A", 0, A | F},
    {0xB7, "ORA A", A, A | F},
    {0xBA, "CMP D", A | D, F},
    {0xFE, "CPI", A, F},
    {0x17, "RAL", A | F, A | F},
    {0x27, "DAA", A | F, A | F},
    {0x37, "STC", 0, F},
    {0x02, "STAX B", B | C | A, 0},
    {0x0A, "LDAX B", B | C, A},
    {0x09, "DAD B", B | C | H | L, H | L | F},
    {0x13, "INX D", D | E, D | E},
    {0x21, "LXI H", 0, H | L},
    {0x22, "SHLD", H | L, 0},
    {0x2A, "LHLD", 0, H | L},
    {0xC5, "PUSH B", 0, 0},
    {0xF1, "POP PSW", 0, A | F},
    {0xC2, "JNZ", F, 0},
    {0xC3, "JMP", 0, 0},
    {0xCD, "CALL", 0, 0},
    {0xC0, "RNZ", F, 0},
    {0xCF, "RST 1", 0, 0},
    {0xD3, "OUT", A, 0},
    {0xDB, "IN", 0, A},
    {0x30, "SIM", A, 0},
    {0xE9, "PCHL", H | L, 0},
};

TEST(RegisterUse, ReadsAndWritesOfEachKindOfInstruction)
{
    for (const UseRow& row : _Uses) {
        const RegisterUse use = DescribeRegisterUse(CpuModel::I8085, row.Opcode);
        EXPECT_EQ(use.Reads, row.Reads) << row.Instruction;
        EXPECT_EQ(use.Writes, row.Writes) << row.Instruction;
        EXPECT_FALSE(use.Exchanges) << row.Instruction;
    }
    EXPECT_TRUE(DescribeRegisterUse(CpuModel::I8085, 0xEB).Exchanges); // XCHG
}

// The watch after the SDK-85's 036EH, which changes A-L and the flags.
struct WatchRow {
    const char* What;
    std::uint8_t Program[3]; // instructions after the call (0 ends)
    bool Found;
    std::uint16_t At;
    std::uint8_t Register;
};

const WatchRow _Watches[] = {
    {"MOV A,B reads the changed B", {0x78}, true, 0x2000, B},
    {"MVI B first: B is the program's again", {0x06, 0x78}, false, 0, 0},
    {"XRA A gives 0 whatever A holds", {0xAF}, false, 0, 0},
    {"PUSH B saves B, reading nothing", {0xC5}, false, 0, 0},
    {"JNZ tests the changed flags", {0xC2}, true, 0x2000, F},
    {"LXI H, XCHG: DE is the program's, HL the routine's", {0x21, 0xEB, 0x1A}, false, 0, 0},
    {"LXI H, XCHG, MOV A,M: HL is the routine's", {0x21, 0xEB, 0x7E}, true, 0x2002, H},
};

TEST(RegisterUse, WatchAfterAMonitorRoutine)
{
    for (const WatchRow& row : _Watches) {
        SCOPED_TRACE(row.What);
        Kit kit;
        SetUpKit(kit, *FindKitProfile("sdk85"));
        auto cpu = std::make_unique<CpuState>();
        ResetCpu(*cpu, CpuModel::I8085);
        cpu->SP = 0x20BE;
        cpu->Memory[0x20BE] = 0x00; // returns to 2000H
        cpu->Memory[0x20BF] = 0x20;
        cpu->PC = 0x036E;
        ASSERT_EQ(ServeMonitor(kit, *cpu), MonitorEvent::Served);
        for (int i = 0; i < 3 && row.Program[i] != 0; ++i) {
            cpu->Memory[0x2000 + i] = row.Program[i];
            cpu->PC = static_cast<std::uint16_t>(0x2000 + i);
            WatchKitRegisters(kit, *cpu);
        }
        EXPECT_EQ(kit.Watch.Found, row.Found);
        if (row.Found) {
            EXPECT_EQ(kit.Watch.ReadAt, row.At);
            EXPECT_EQ(kit.Watch.ReadRegister, row.Register);
            EXPECT_STREQ(kit.Watch.ReadAfter, "UPDDT+3");
        }
    }
}

// A routine's input counts as read by its CALL: 036EH called again without
// setting A shows what the first call left in A.
TEST(RegisterUse, RoutineInputReadByTheCall)
{
    Kit kit;
    SetUpKit(kit, *FindKitProfile("sdk85"));
    auto cpu = std::make_unique<CpuState>();
    ResetCpu(*cpu, CpuModel::I8085);
    for (std::uint16_t back : {0x2003, 0x2006}) {
        cpu->SP = 0x20BE;
        cpu->Memory[0x20BE] = static_cast<std::uint8_t>(back);
        cpu->Memory[0x20BF] = 0x20;
        cpu->PC = 0x036E;
        ASSERT_EQ(ServeMonitor(kit, *cpu), MonitorEvent::Served);
    }
    EXPECT_TRUE(kit.Watch.Found);
    EXPECT_EQ(kit.Watch.ReadAt, 0x2003); // the second CALL
    EXPECT_EQ(kit.Watch.ReadRegister, A);
    // RDKBD's result in A is the program's: only H, L and the flags are changed.
    Kit other;
    SetUpKit(other, *FindKitProfile("sdk85"));
    PressKitKey(other, "5");
    cpu->SP = 0x20BE;
    cpu->PC = 0x02E7;
    ASSERT_EQ(ServeMonitor(other, *cpu), MonitorEvent::Served);
    EXPECT_EQ(other.Watch.Changed, H | L | F);
}

} // namespace
