#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The analysis of a telephone provider's call list: each call's called number looked up in the
// phone book TELEFON, the fees split into private and official calls per subscriber number.
namespace zerib::core {

class Td;

// folder + "yyyymm" of the date + "01_" + account + "_hivaslista.txt".
std::string DefaultCallListFileName(std::string_view folder, std::string_view account,
                                    std::string_view yyyymm);

// From the file's own name (after its last folder separator): its first four characters, ".",
// the next two.
std::string CallListPeriod(std::string_view fileName);

// The called number as the phone book holds it: a leading "+" dropped, then a leading "00",
// then the first two characters (the country code).
std::string CleanCalledNumber(std::string_view number);

// The analysis of the call list's text (tab-separated, its first line a header) under the
// period of fileName, looking each called number up in TELEFON.
std::string AnalyseCallList(Td& td, std::string_view content, std::string_view fileName);

// The analysis of the file; nothing but "Hincs ilyen filé : " + name shown (and an empty
// result) when it does not exist.
std::string AnalyseCallListFile(Td& td, const std::string& fileName);

// Where the result is saved: the name with its ".txt" (in any case) replaced by
// "_elemzés.txt"; a name without ".txt" gets "_elemzés.txt" appended, so the call list itself
// is never overwritten.
std::string AnalysisFileName(std::string_view fileName);

// Writes the result as UTF-8; throws std::runtime_error with a Hungarian message on failure.
void SaveAnalysis(const std::filesystem::path& fileName, std::string_view result);

}  // namespace zerib::core
