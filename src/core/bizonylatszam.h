#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace zerib::ui {
class DBGrid;
class RadioGroup;
}  // namespace zerib::ui

// Document numbers: every number the program hands out is drawn from a SORSZAM counter (one
// row per sequence, working year and site) and formatted plainly, with the site and type
// letters, or by the company's number mask CEG.BIZSZMASK.
//
// Drawing takes the counter row with one conditional update that succeeds only while its
// FOGLALT is empty, inside the caller's transaction when there is one. Two workstations
// therefore never take the same number, and a number drawn by a store that is rolled back
// goes back to the counter with it: numbers have no gaps and no repeats. A FOGLALT that
// others can see (the closed year's "ÉV LEZÁRVA", a lock an earlier program left) makes the
// counter busy, and the user decides whether to try again.
namespace zerib::core {

class Td;

// What a routine that makes a number gives back when it made none.
inline constexpr std::string_view NoDocNumber = "-1";
// The mask when CEG has no BIZSZMASK or it is blank.
inline constexpr std::string_view DefaultDocNumberMask = "yytbn5";

// Draws the next number of the counter Kind for WorkingYear and SiteCode, creating the row
// (ELSO 1, UTOLSO 0) on its first draw. Number receives UTOLSO + 1 and the result is it
// formatted: without Formatted the two year digits and the number padded to Width - 2
// digits; Formatted with UseMask by FormatDocNumberMask with DocNumberMask; Formatted
// without it by FormatDocNumberLetters. Width 0 means DocNumberWidth. With Write false
// nothing is written: the result shows the number that would come next.
//
// NoDocNumber (Number untouched) when the user gave up on a busy counter, or when the
// number no longer fits the mask's width (the user is told which counter is full).
// Database errors pass to the caller; nothing of the draw remains then.
std::string NextDocNumber(Td& td, std::string_view Kind, std::string_view DocType, int& Number,
                          bool Formatted, bool Write, bool UseMask, int Width);

// The two year digits, the own site's letter (when the site row has a code), the type's
// letter (when the type has a row and a letter), and the number padded to fill Width.
std::string FormatDocNumberLetters(Td& td, int Number, int Width, std::string_view DocType);

// The number by a mask, DocNumberWidth characters at most: see applyDocNumberMask. The
// type's code and letter are read only when the mask asks for them.
std::string FormatDocNumberMask(Td& td, int Number, std::string_view Mask,
                                std::string_view SiteLetter, std::string_view DocType);

// The own site's letter: BETU of q_sz_thely's current row, trimmed; empty while it is closed.
std::string OwnSiteLetter(const Td& td);

// What the mask tokens stand for.
struct DocNumberParts {
    std::string year;        // four digits ("yyyy"; "yy" takes its characters 3 and 4)
    std::string siteLetter;  // "t"
    std::string typeCode;    // "k"
    std::string typeLetter;  // "b"
};

struct MaskedDocNumber {
    std::string text;
    // False when the number did not fit beside the fixed parts and was written as stars.
    bool fits = true;
};

// The mask with "yyyy", "yy", "t", "k" and "b" replaced (each at its first occurrence), and
// its first "n" (with the digit 1-9 after it, the zero-padded width) by the number. When the
// result would be longer than width, surplus leading zeros of the number are cut; a number
// that still does not fit becomes "*"s filling what is left of width.
MaskedDocNumber applyDocNumberMask(int number, std::string_view mask, const DocNumberParts& parts,
                                   int width);

// The mask editor of the administrator: the parts of a document number, their order and
// separators, composed into a mask and saved into every CEG row.
class Tbizonylatszamfm : public ui::Form {
    Q_OBJECT
  public:
    Tbizonylatszamfm();

    // The mask the editor starts from; the opener sets it, saving keeps the saved one.
    std::string CurrentMask;

    // The parts of a number, in the order of the mask's tokens.
    enum Part { Year, Site, Code, Letter, Number, PartCount };

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    struct PartPanel {
        QFrame* panel = nullptr;
        QCheckBox* needed = nullptr;
        QComboBox* separator = nullptr;
        QLabel* sample = nullptr;
        QToolButton* up = nullptr;
        QToolButton* down = nullptr;
    };

    PartPanel makePanel(Part part, const char* name, const char* question);
    // Reads the token at pos (and the separator after it) into its part's panel and appends
    // the part to inMask the first time; returns the position after them. A character that
    // is no token is skipped.
    std::size_t ParseMaskToken(std::string_view mask, std::size_t pos, std::vector<Part>& inMask);
    void placePanels();
    void movePart(Part part, int step);
    void showYearSample();
    void typeMoved();
    void b_plClick();
    void composeClick();
    void b_mentesClick();
    std::string separatorOf(Part part) const;

    db::Query q_biztipus;
    db::Query q_utolso;
    ui::DataSource ds_biztipus;
    std::array<PartPanel, PartCount> parts_;
    // The part shown in each slot, top to bottom.
    std::array<Part, PartCount> slots_{Year, Site, Code, Letter, Number};
    int lastNumber_ = 0;

    QLabel* l_maxhossz;
    QLabel* l_formatum;
    QLabel* l_minta;
    QLabel* l_mintaszam;
    ui::RadioGroup* rg_ev;
    QLabel* l_telephely;
    QSpinBox* se_hossz;
    QCheckBox* cb_nullaz;
    QPushButton* b_pl;
    QPushButton* b_general;
    QPushButton* b_mentes;
    QPushButton* b_vissza;
    ui::DBGrid* g_biztip;
};

}  // namespace zerib::core
