/*
 * Builds a large synthetic input file as one string in memory. Build writes a fixed header, then
 * repeats a unit (one component and the four models its pins name) until the text reaches the
 * target size, closes it with [End] and moves the buffer out, leaving the writer's text
 * moved-from. Every line goes through Line, which formats it and ends it with CRLF. Next draws
 * from one seeded sequence in call order, so identical targets always yield identical text.
 * WriteFile builds the text first and only then opens and writes the file.
 */
#pragma once
// The generated input of the throughput benchmarks: a file the way vendors
// write them, of a chosen size.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>

namespace bench {

// Builds a file the way vendors write them: a commented header, components
// with thousands of pins carrying R/L/C columns, models with subparameters,
// ranges, four 100-row I-V tables, a ramp and two 1000-row waveforms with
// their fixtures per model, CRLF line ends.
class FileWriter {
   public:
    FileWriter(size_t uiTargetBytes, std::string szFileName)
        : uiTarget(uiTargetBytes), szName(std::move(szFileName)) {
        // The size is checked only between units, so the last unit runs past the target; the extra
        // mebibyte leaves room for part of that overshoot.
        szOut.reserve(uiTargetBytes + (1u << 20));
    }

    std::string Build() {
        Header();
        // One unit is a component and the models its pins use; units repeat
        // with fresh names until the file is large enough.
        for (unsigned uiUnit = 0; szOut.size() < uiTarget; ++uiUnit) {
            Component(uiUnit);
            for (unsigned m = 0; m < kModelsPerUnit; ++m) Model(uiUnit, m);
        }
        Line("|");
        Line("[End]");
        return std::move(szOut);
    }

   private:
    static constexpr unsigned kModelsPerUnit = 4;
    static constexpr unsigned kPinsPerComponent = 2000;
    static constexpr unsigned kTableRows = 100;
    static constexpr unsigned kWaveformRows = 1000;

    // The attribute lets the compiler check the arguments against the format; index 2 because the
    // implicit this counts as 1.
    [[gnu::format(printf, 2, 3)]] void Line(const char* pszFormat, ...) {
        char aLine[256];
        va_list args;
        va_start(args, pszFormat);
        const int iLength = std::vsnprintf(aLine, sizeof aLine, pszFormat, args);
        va_end(args);
        szOut.append(aLine, static_cast<size_t>(iLength));
        szOut.append("\r\n");
    }

    // A repeatable spread of values, so every run reads the same text.
    double Next() {
        // The unsigned multiply-add wraps modulo 2^64; the top 53 bits divided by 2^53 give a
        // double in [0, 1), since a double holds 53 bits exactly.
        ulSeed = ulSeed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(ulSeed >> 11) / static_cast<double>(1ull << 53);
    }

    void Header() {
        Line("|************************************************************************");
        Line("| bench.ibs -- generated for the throughput benchmark");
        Line("|************************************************************************");
        Line("[IBIS Ver]     4.2");
        Line("[File Name]    %s", szName.c_str());
        Line("[File Rev]     1.3");
        Line("[Date]         March 3, 2024");
        Line("[Source]       From silicon level SPICE model.");
        Line("               Correlated against measurements at three corners.");
        Line("[Notes]        Typical, slow and fast corners are given for every table.");
        Line("               Package parasitics are per pin.");
        Line("[Disclaimer]   This model is provided as is.");
        Line("[Copyright]    Copyright 2024 Bench Devices");
        Line("|");
    }

    void Component(unsigned uiUnit) {
        Line("|************************************************************************");
        Line("[Component]    BENCH%u", uiUnit);
        Line("Si_location    Pin");
        Line("Timing_location Die");
        Line("[Manufacturer] Bench Devices");
        Line("[Package]");
        Line("|              typ       min       max");
        Line("R_pkg          250m      200m      300m");
        Line("L_pkg          5.1nH     4.2nH     6.3nH");
        Line("C_pkg          1.1pF     0.8pF     1.4pF");
        Line("|");
        Line("[Pin]  signal_name          model_name           R_pin     L_pin     C_pin");
        for (unsigned p = 0; p < kPinsPerComponent; ++p) {
            if (p % 50 == 0) Line("| bank %u", p / 50);
            // One pin in ten is a supply pin (ending in 9); of these, p % 20 == 9 gives VDD/POWER
            // (9, 29, ...) and the rest VSS/GND (19, 39, ...).
            if (IsSupplyPin(p)) {
                Line("%-5s  %-20s %-20s", Ball(p).c_str(), IsPowerPin(p) ? "VDD" : "VSS",
                     IsPowerPin(p) ? "POWER" : "GND");
                continue;
            }
            // The model index p % 4 matches a name model<unit>_<m> written by Model for the same
            // unit. Next is drawn three times per signal pin, giving R 150 to 250 m, L 1 to 5 nH
            // and C 0.3 to 0.9 pF.
            Line("%-5s  DQ%-18u model%u_%-13u %.1fm    %.2fnH    %.2fpF", Ball(p).c_str(), p,
                 uiUnit, p % kModelsPerUnit, 150 + 100 * Next(), 1 + 4 * Next(),
                 0.3 + 0.6 * Next());
        }
        Line("|");
        // Every pin on its buses; supply pins name the bus they supply.
        Line("[Pin Mapping]  pulldown_ref   pullup_ref     gnd_clamp_ref  power_clamp_ref");
        for (unsigned p = 0; p < kPinsPerComponent; ++p) {
            if (IsSupplyPin(p))
                Line("%-5s          %-14s %-14s NC             NC", Ball(p).c_str(),
                     IsPowerPin(p) ? "NC" : "VSSBUS", IsPowerPin(p) ? "VDDBUS" : "NC");
            else
                Line("%-5s          VSSBUS         VDDBUS         VSSBUS         VDDBUS",
                     Ball(p).c_str());
        }
        Line("|");
        // Neighbouring signal pins paired, a fifth of the signals.
        Line("[Diff Pin]  inv_pin  vdiff  tdelay_typ  tdelay_min  tdelay_max");
        // p steps over multiples of 5, so each pair is a pin ending in 0 or 5 and its neighbour
        // ending in 1 or 6.
        for (unsigned p = 0; p + 1 < kPinsPerComponent; p += 5)
            if (!IsSupplyPin(p) && !IsSupplyPin(p + 1))
                Line("%-5s       %-5s    150mV  0ns         -10ps       10ps", Ball(p).c_str(),
                     Ball(p + 1).c_str());
        Line("|");
    }

    // Ball names as on a grid package: a row letter pair and a column.
    static std::string Ball(unsigned p) {
        char aName[8];
        // First letter p / 2600, second (p / 100) % 26, column p % 100; p = 2745 gives "BB45", p =
        // 0 gives "AA0".
        std::snprintf(aName, sizeof aName, "%c%c%u", static_cast<char>('A' + p / 2600),
                      static_cast<char>('A' + p / 100 % 26), p % 100);
        return aName;
    }
    static bool IsSupplyPin(unsigned p) { return p % 10 == 9; }
    static bool IsPowerPin(unsigned p) { return p % 20 == 9; }

    void Model(unsigned uiUnit, unsigned uiModel) {
        Line("|************************************************************************");
        Line("[Model]        model%u_%u", uiUnit, uiModel);
        Line("Model_type     I/O");
        Line("Polarity       Non-Inverting");
        Line("Enable         Active-High");
        Line("Vinl = 0.8V");
        Line("Vinh = 2.0V");
        Line("Vmeas = 1.5V");
        Line("Cref = 0pF");
        Line("Rref = 50Ohm");
        Line("Vref = 0V");
        Line("C_comp         3.1pF     2.5pF     3.6pF    | die capacitance");
        Line("|");
        Line("[Temperature Range]  25.0      100.0     0.0");
        Line("[Voltage Range]      3.3V      3.0V      3.6V");
        Table("[Pulldown]", kTableRows, -3.3, 6.6);
        Table("[Pullup]", kTableRows, -3.3, 6.6);
        Table("[GND Clamp]", kTableRows, -3.3, 3.3);
        Table("[POWER Clamp]", kTableRows, 0, 3.3);
        Line("[Ramp]");
        Line("|                     typ                 min                 max");
        Line("dV/dt_r           1.57/0.36n          1.44/0.50n          1.71/0.26n");
        Line("dV/dt_f           1.60/0.33n          1.45/0.47n          1.75/0.24n");
        Line("R_load = 50");
        Waveform("[Rising Waveform]", kWaveformRows, 0.0);
        Waveform("[Falling Waveform]", kWaveformRows, 3.3);
    }

    void Table(const char* pszKeyword, unsigned uiRows, double dFrom, double dSpan) {
        Line("%s", pszKeyword);
        Line("|  Voltage       I(typ)          I(min)          I(max)");
        for (unsigned r = 0; r < uiRows; ++r) {
            // r / uiRows stays below 1, so the last row stops one step short of dFrom + dSpan: the
            // pulldown table runs from -3.3 to 3.234.
            const double dVoltage = dFrom + dSpan * r / uiRows;
            // Typical current is 0.05 times the voltage, scaled by 1 to 1.1; min and max columns
            // are 0.9 and 1.1 times it.
            const double dCurrent = 0.05 * dVoltage * (1 + 0.1 * Next());
            Line("%10.4fV  %12.4emA  %12.4emA  %12.4emA", dVoltage, dCurrent, 0.9 * dCurrent,
                 1.1 * dCurrent);
        }
        Line("|");
    }

    void Waveform(const char* pszKeyword, unsigned uiRows, double dStart) {
        Line("%s", pszKeyword);
        Line("R_fixture = 50");
        Line("V_fixture = 0.0");
        Line("|        Time              V(typ)             V(min)             V(max)");
        for (unsigned r = 0; r < uiRows; ++r) {
            // Times run from 0 up to just under 5 ns in steps of 5 ns / uiRows.
            const double dTime = 5e-9 * r / uiRows;
            // A start of 0 rises toward 3.3 and a positive start falls toward 0, each stopping one
            // step short of the far end.
            const double dVoltage = dStart + (dStart > 0 ? -1 : 1) * 3.3 * r / uiRows;
            Line("%18.3E %18.3E %18.3E %18.3E", dTime, dVoltage, 0.95 * dVoltage, 1.05 * dVoltage);
        }
        Line("|");
    }

    size_t uiTarget;
    std::string szName;
    std::string szOut;
    // Shared by every Next call across components and tables, so reordering the calls changes
    // every later value.
    unsigned long long ulSeed = 42;
};

inline bool WriteFile(const std::string& szPath, size_t uiMegabytes) {
    const size_t uiSep = szPath.rfind('/');
    // Only the last path component goes into [File Name].
    const std::string szName = uiSep == std::string::npos ? szPath : szPath.substr(uiSep + 1);
    // Shifting by 20 counts the size in mebibytes, so 10 gives a target of 10485760 bytes.
    const std::string szText = FileWriter(uiMegabytes << 20, szName).Build();
    std::FILE* pFile = std::fopen(szPath.c_str(), "wb");
    if (!pFile) return false;
    const bool bWritten = std::fwrite(szText.data(), 1, szText.size(), pFile) == szText.size();
    // Closing is checked as well, so a failure while flushing buffered data also returns false.
    return std::fclose(pFile) == 0 && bWritten;
}

}  // namespace bench
