#pragma once

#include <string>

#include "core/modefields.h"
#include "platform/ui/form.h"

class QLabel;
class QPushButton;

namespace zerib::core {

class Td;

// The about box: the user's and the workstation's settings, the program and its version.
class Tnevjegyfm : public ui::Form, public ModeFields {
    Q_OBJECT
  public:
    explicit Tnevjegyfm(Td& td);

    // Set by the opener before each showing.
    std::string VersionText;

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    void l_bizszamformatumClick();

    Td& td_;
    QLabel* l_program;
    QLabel* l_verzio;
    QLabel* l_telephely;
    QLabel* l_felhasznalo;
    QLabel* l_jogok;
    QLabel* l_server;
    QLabel* lt_penztar;
    QLabel* l_penztar;
    QLabel* l_bizszamformatum;
    QLabel* l_bizszam;
    QLabel* l_winmappa;
    QLabel* l_zeribmappa;
    QLabel* l_munkamappa;
    QLabel* l_tavoli;
    QPushButton* b_ok;
};

}  // namespace zerib::core
