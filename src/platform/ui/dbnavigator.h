#pragma once

#include <QIcon>
#include <QWidget>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "datasource.h"

class QToolButton;

namespace zerib::ui {

enum class NavigateButton { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

// The hints every navigator of the program shows, in button order.
inline const std::array<std::string, 10> navigatorHints = {
    "Első tétel", "Előző tétel", "Következő tétel", "Utolsó tétel", "Új felvitel", "Törlés",
    "Módosítás",  "OK",          "Mégsem",          "Frissítés"};

// The framework's navigator pictures, by their resource names ("dbn_FIRST" ... "dbn_CANCEL",
// "dbn_REFRESH"); a null icon for another name.
QIcon navigatorGlyph(std::string_view name);

// A row navigator over the data source's dataset. Before each action it takes the focus,
// so text typed into a data-aware edit reaches its field first (and an edit that refuses
// stops the action). Buttons are enabled by the dataset's state.
class DBNavigator : public QWidget, public DataLink {
    Q_OBJECT
  public:
    explicit DBNavigator(QWidget* parent = nullptr);

    void setVisibleButtons(const std::vector<NavigateButton>& buttons);
    // Ten texts in button order.
    void setHints(const std::array<std::string, 10>& hints);
    // With it, Delete asks "Törli a tételt?" first.
    void setConfirmDelete(bool confirm) { confirmDelete_ = confirm; }
    QToolButton* button(NavigateButton which) const;
    // Does what the button does, as a click would.
    void click(NavigateButton which);

  protected:
    void refresh() override { updateButtons(); }
    void activeChanged(db::Dataset&) override { updateButtons(); }
    void stateChanged(db::Dataset&) override { updateButtons(); }
    void rowChanged(db::Dataset&) override { updateButtons(); }
    void rowsChanged(db::Dataset&) override { updateButtons(); }

  private:
    void updateButtons();

    std::array<QToolButton*, 10> buttons_{};
    bool confirmDelete_ = true;
};

}  // namespace zerib::ui
