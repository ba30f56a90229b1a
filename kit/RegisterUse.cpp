// Which registers an instruction reads and writes.
#include "RegisterUse.h"

#include "KitProfile.h"

#include <cstring>
#include <string_view>

namespace {

// The bits of a register operand as the instruction table names it.
std::uint8_t OperandBits(const char* operand)
{
    if (!operand)
        return 0;
    const std::string_view name(operand);
    if (name == "A")
        return _ChangesA;
    if (name == "B")
        return _ChangesB;
    if (name == "C")
        return _ChangesC;
    if (name == "D")
        return _ChangesD;
    if (name == "E")
        return _ChangesE;
    if (name == "H")
        return _ChangesH;
    if (name == "L")
        return _ChangesL;
    if (name == "M")
        return _ChangesH | _ChangesL; // the address in HL is read
    if (name == "PSW")
        return _ChangesA | _ChangesFlags;
    return 0; // SP
}

// A register pair operand: "B" is BC, "D" is DE, "H" is HL.
std::uint8_t PairBits(const char* operand)
{
    if (!operand)
        return 0;
    const std::string_view name(operand);
    if (name == "B")
        return _ChangesB | _ChangesC;
    if (name == "D")
        return _ChangesD | _ChangesE;
    if (name == "H")
        return _ChangesH | _ChangesL;
    if (name == "PSW")
        return _ChangesA | _ChangesFlags;
    return 0; // SP
}

// One row per mnemonic whose reads and writes do not depend on its operands
// (beyond the register operands, which the code below adds).
struct FixedUse {
    const char* Mnemonic;
    std::uint8_t Reads;
    std::uint8_t Writes;
};

constexpr std::uint8_t _A = _ChangesA, _F = _ChangesFlags, _BC = _ChangesB | _ChangesC, _DE = _ChangesD | _ChangesE,
                       _HL = _ChangesH | _ChangesL;

constexpr FixedUse _Fixed[] = {
    // Arithmetic and logic on A with an operand (added below) or a byte.
    {"ADD", _A, _A | _F}, {"ADC", _A | _F, _A | _F}, {"SUB", _A, _A | _F}, {"SBB", _A | _F, _A | _F},
    {"ANA", _A, _A | _F}, {"XRA", _A, _A | _F}, {"ORA", _A, _A | _F}, {"CMP", _A, _F},
    {"ADI", _A, _A | _F}, {"ACI", _A | _F, _A | _F}, {"SUI", _A, _A | _F}, {"SBI", _A | _F, _A | _F},
    {"ANI", _A, _A | _F}, {"XRI", _A, _A | _F}, {"ORI", _A, _A | _F}, {"CPI", _A, _F},
    {"RLC", _A, _A | _F}, {"RRC", _A, _A | _F}, {"RAL", _A | _F, _A | _F}, {"RAR", _A | _F, _A | _F},
    {"DAA", _A | _F, _A | _F}, {"CMA", _A, _A}, {"STC", 0, _F}, {"CMC", _F, _F},
    {"STA", _A, 0}, {"LDA", 0, _A}, {"IN", 0, _A}, {"OUT", _A, 0}, {"SIM", _A, 0}, {"RIM", 0, _A},
    {"SHLD", _HL, 0}, {"LHLD", 0, _HL}, {"SPHL", _HL, 0}, {"XTHL", _HL, _HL},
    // The 8085's undocumented instructions.
    {"DSUB", _HL | _BC, _HL | _F}, {"ARHL", _HL, _HL | _F}, {"RDEL", _DE, _DE | _F}, {"LDHI", _HL, _DE},
    {"LDSI", 0, _DE}, {"LHLX", _DE, _HL}, {"SHLX", _DE | _HL, 0},
};

} // namespace

RegisterUse DescribeRegisterUse(CpuModel cpu, std::uint8_t opcode)
{
    const InstructionInfo& row = DescribeOpcode(cpu, opcode);
    const std::string_view mnemonic(row.Mnemonic);
    RegisterUse use;
    if (mnemonic == "XCHG") {
        use.Exchanges = true;
        return use;
    }
    if (mnemonic == "MOV") {
        use.Reads = OperandBits(row.Operand2);
        if (std::strcmp(row.Operand1, "M") == 0)
            use.Reads |= _HL;
        else
            use.Writes = OperandBits(row.Operand1);
        return use;
    }
    if (mnemonic == "MVI") {
        if (std::strcmp(row.Operand1, "M") == 0)
            use.Reads = _HL;
        else
            use.Writes = OperandBits(row.Operand1);
        return use;
    }
    if (mnemonic == "INR" || mnemonic == "DCR") {
        use.Reads = OperandBits(row.Operand1);
        use.Writes = (std::strcmp(row.Operand1, "M") == 0 ? 0 : OperandBits(row.Operand1)) | _F;
        return use;
    }
    if (mnemonic == "LXI") {
        use.Writes = PairBits(row.Operand1);
        return use;
    }
    if (mnemonic == "INX" || mnemonic == "DCX") {
        use.Reads = use.Writes = PairBits(row.Operand1);
        return use;
    }
    if (mnemonic == "DAD") {
        use.Reads = PairBits(row.Operand1) | _HL;
        use.Writes = _HL | _F;
        return use;
    }
    if (mnemonic == "STAX") {
        use.Reads = PairBits(row.Operand1) | _A;
        return use;
    }
    if (mnemonic == "LDAX") {
        use.Reads = PairBits(row.Operand1);
        use.Writes = _A;
        return use;
    }
    if (mnemonic == "POP") {
        use.Writes = PairBits(row.Operand1);
        return use;
    }
    if (row.Control != ControlKind::None) {
        use.Reads = row.Conditional ? _F : 0; // Jcc, Ccc, Rcc test the flags
        if (mnemonic == "PCHL")
            use.Reads = _HL;
        return use;
    }
    for (const FixedUse& fixed : _Fixed) {
        if (mnemonic != fixed.Mnemonic)
            continue;
        use.Reads = fixed.Reads | OperandBits(row.Operand1);
        use.Writes = fixed.Writes;
        // XRA A and SUB A give 0 whatever A holds.
        if ((mnemonic == "XRA" || mnemonic == "SUB") && row.Operand1 && std::strcmp(row.Operand1, "A") == 0)
            use.Reads = 0;
        return use;
    }
    return use; // NOP, HLT, EI, DI, PUSH, RST and the like
}

void WatchRegisterUse(ChangedRegisterWatch& watch, CpuModel cpu, std::uint8_t opcode, std::uint16_t address)
{
    const RegisterUse use = DescribeRegisterUse(cpu, opcode);
    if (use.Exchanges) {
        const std::uint8_t de = watch.Changed & (_ChangesD | _ChangesE);
        const std::uint8_t hl = watch.Changed & (_ChangesH | _ChangesL);
        watch.Changed = static_cast<std::uint8_t>((watch.Changed & ~(de | hl)) | (de << 2) | (hl >> 2));
        return;
    }
    const std::uint8_t read = use.Reads & watch.Changed;
    if (read != 0 && !watch.Found) {
        watch.Found = true;
        watch.ReadAt = address;
        watch.ReadRegister = static_cast<std::uint8_t>(read & -read); // the first of them
        watch.ReadAfter = watch.Entry;
    }
    watch.Changed = static_cast<std::uint8_t>(watch.Changed & ~(use.Writes | read));
}

const char* NameChangedRegister(std::uint8_t bit)
{
    switch (bit) {
    case _ChangesA: return "A";
    case _ChangesB: return "B";
    case _ChangesC: return "C";
    case _ChangesD: return "D";
    case _ChangesE: return "E";
    case _ChangesH: return "H";
    case _ChangesL: return "L";
    default: return "the flags";
    }
}
