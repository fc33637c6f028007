#pragma once

// Partner file pairs for the import tests: pairs as the partner export writes them (through the
// table layer, with the correction and warehouse columns) and a pair of an older version
// written byte by byte (DOS 852 texts, no correction or warehouse columns, the gross value
// under its cut name).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zerib::test {

struct PairHeader {
    std::string TIPUS = "EBS", BIZONYLAT = "26S0042", SZAMLAKELT = "2026.03.02",
                TELJKELT = "2026.03.02", FIZHATIDO = "2026.03.17", FIZMOD = "2", DEVIZANEM = "HUF";
    double ENGEDSZAZ2 = 0;
    std::string SZAMLASZAM, HELYESBITO, ALAPBIZSZ;
    std::string UGYFELKOD = "S000001", UGYFELNEV = "Gamma Szerszám Zrt.", UGYFELIRSZ = "4024",
                UGYFELVARO = "Debrecen", UGYFELUTCA = "Piac utca 20.", ADOSZAM = "45678909-2-09";
};

struct PairLine {
    double TETELSOR = 10;
    std::string ARUKOD, ARUNEV, ARUNEV2, CSOPORT1 = "SZE", KSHNEV = "VTSZ", KSHKOD, M_EGYSEG = "DB";
    double MENNYISEG = 1, EGYSEGAR = 0, ENGEDMENY = 0, ENGERT = 0, NETTOAR = 0, NETTOERTEK = 0;
    double AFASZORZO = 0.27;
    std::string AFAKULCS = "27";
    double BRUTTOERTEK = 0;
    std::string HELYESBITO;
    int TKULD = 0;
    std::optional<std::string> RAKTAR;  // written only when some line has one
};

// Writes "FEJ_<type>_<number>.DBF" and its "SOR_" file into the folder; the header's path.
std::filesystem::path writePair(const std::filesystem::path& folder, const PairHeader& header,
                                const std::vector<PairLine>& lines);
// The same pair as an older version wrote it, byte by byte.
std::filesystem::path writeOldPair(const std::filesystem::path& folder, const PairHeader& header,
                                   const std::vector<PairLine>& lines);

}  // namespace zerib::test
