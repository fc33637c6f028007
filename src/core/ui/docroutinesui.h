#pragma once

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

// The shared routines of the document forms that work on controls: a coded combo box filled
// from a code table, codes picked into an edit, an article picked on the article master.
namespace zerib::db {
class Dataset;
}

namespace zerib::core {

class Td;

// Fills an empty combo from the query's rows (opened when closed): the item NEV, or NEV and
// the CodeField column in brackets with ShowCode; the row's KOD both as the item's code and
// in Codes at the same position. With AddEmpty an empty item and code come first. A combo
// that already has items is left alone, so a second call keeps Codes in step.
void FillComboFromQuery(QComboBox* Combo, db::Dataset& Query, std::vector<std::string>& Codes,
                        bool AddEmpty, const std::string& CodeField, bool ShowCode);

// Picks a code of the table named in the edit's hint. Plain mode: the text becomes the
// chosen code. Append mode: the text is a comma list; the last code typed (as many
// characters as the edit's tag) is the search text, and the chosen code is appended with a
// "," unless the list holds it already. ActiveOnly offers only the active rows of a table
// with an AKTIV column. False when nothing was chosen.
bool PickCodeIntoEdit(Td& td, QLineEdit* Edit, bool Append, bool ActiveOnly);

// Lets the user choose an article on the article master ("Tcikktorzsfm"), shown modally in
// its selection mode on ArticleCode. True, and ArticleCode the chosen one, when the user
// chose one; otherwise ArticleCode stays.
bool PickArticle(Td& td, std::string& ArticleCode);

// Shows a list's sort field over its search text (Field: the first ORDER BY field of the list's
// statement) and, with CutToFieldWidth, limits the text to that field's display width, cutting
// what is longer. A field the dataset lacks changes only the label.
void ShowSortSearchField(const db::Dataset& List, const std::string& Field, QLabel* Label,
                         QLineEdit* Search, bool CutToFieldWidth);

}  // namespace zerib::core
