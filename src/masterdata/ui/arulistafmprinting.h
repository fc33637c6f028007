#pragma once

#include <functional>
#include <string>
#include <vector>

// The report layouts of the article lists and the dot-matrix printer sit above the master
// data; they register here at start-up. While nothing is registered, the lists are shown in
// the text viewer and the dot-matrix labels go nowhere.
namespace zerib::masterdata {

class Tarulistafm;

enum class LayoutAction { Preview, Print, PrinterSetup };

// What the list form's controls hold when a layout starts; the layouts print by these alone.
struct ArticleListOptions {
    int stockFilter = 0;               // rg_keszlet
    std::string stockFilterCaption{};  // its chosen item
    bool prices = true;                // cb_arak
    bool minimumPrice = false;         // cb_minimalar
    std::string priceDate{};           // e_mikori
    bool stock = true;                 // cb_keszlet
    int priceKind = 0;                 // rg_Ar
    bool customerLine = false;         // cb_ugyfel
    std::string customer{};            // e_ugyfel
    std::string customerName{};        // e_ugyfelnev
    std::string heading{};             // m_fej
    int order = 0;                     // rg_sorrend
    std::string labelColumns = "1";    // e_cimkeoszlop
    std::string labelRows = "8";       // e_cimkesor
};

struct ArticleListPrinting {
    // Runs the layout of the class name ("Tqrarulista", "Tqrarulistap", "Tqrarucimke") over
    // the form's open result with the form's options, or its printer set-up; the layout is
    // made on its first use.
    std::function<void(const std::string& layoutClass, Tarulistafm& form,
                       const ArticleListOptions& options, LayoutAction action)>
        Layout;
    // The printer code of a control word of the dot-matrix texts.
    std::function<std::string(const std::string& word)> MatrixCode;
    // The dot-matrix screen text shown in its form, or printed at once as labels: without
    // the last line and without a form feed.
    std::function<void(const std::vector<std::string>& screenLines, bool printNow)> MatrixLabels;
};

ArticleListPrinting& articleListPrinting();

// Registers the routines for as long as the guard lives; the previous ones come back after.
class ArticleListPrintingInstallation {
  public:
    explicit ArticleListPrintingInstallation(ArticleListPrinting printing);
    ~ArticleListPrintingInstallation();
    ArticleListPrintingInstallation(const ArticleListPrintingInstallation&) = delete;
    ArticleListPrintingInstallation& operator=(const ArticleListPrintingInstallation&) = delete;

  private:
    ArticleListPrinting previous_;
};

}  // namespace zerib::masterdata
