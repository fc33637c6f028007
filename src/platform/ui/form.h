#pragma once

#include <QMainWindow>

#include <string>
#include <string_view>

class QAbstractButton;
class QEventLoop;

namespace zerib::ui {

class FormRegistry;

enum class ModalResult { None, Ok, Cancel, Yes, No };

// What FormClose decides: Hide closes (the form is kept for the next showing), None refuses.
enum class CloseAction { Hide, None };

enum class BorderStyle { Sizeable, Dialog, ToolWindow, None };

// The base of every form. The form's objectName is its name ("bizfelfm"); its controls are
// its children, each named by its component name so findChild and the rights code find it.
//
//   class Tszotarinditfm : public ui::Form {
//   public:
//       Tszotarinditfm() : Form("szotarinditfm") {
//           b_vissza = new QPushButton("&Vissza", this);
//           b_vissza->setObjectName("b_vissza");
//       }
//       std::string TableKind;  // set by the opener before showing
//   protected:
//       void FormCreate() override {
//           ui::onClick(b_vissza, [this](QObject*) { close(); });
//           setBackButton(b_vissza);
//       }
//       void FormShow() override { ... }
//   private:
//       QPushButton* b_vissza;
//   };
//
//   auto& f = ui::forms().get<Tszotarinditfm>();  // made on first use, kept for the session
//   f.TableKind = "I";
//   f.setCaption(ui::senderCaption(sender));
//   f.showNonModal();
//
// Lifecycle: FormCreate runs once after construction (the registry calls it), FormShow each
// time the form is shown, FormActivate each time it becomes the active window, FormClose
// each time it is asked to close (setting the action to None refuses), FormResize after a
// change of size. An exception from any of them goes to the application's handler.
class Form : public QMainWindow {
    Q_OBJECT
  public:
    explicit Form(std::string_view name, QWidget* parent = nullptr);
    ~Form() override;

    // Runs FormCreate; the registry calls it once, right after construction. A form made
    // outside the registry (a question asked once) calls it itself.
    void create();

    std::string caption() const;
    void setCaption(std::string_view caption);

    // Shows the form without blocking: restores it from minimised and brings it to front.
    void showNonModal();
    // Shows the form and waits until it closes. Returns the modal result; a form closed in
    // any other way (its close box, Esc on a back button that only closes) gives Cancel.
    // After the program was asked to end it returns Cancel without showing anything.
    ModalResult showModal();
    bool isShownModal() const { return loop_ != nullptr; }
    // On a modal form a result other than None closes it (FormClose may refuse, and then
    // the result returns to None).
    void setModalResult(ModalResult result);
    ModalResult modalResult() const { return modalResult_; }

    void bringToFront();
    // Stay on top, switched at run time; a visible form stays visible.
    void setStayOnTop(bool onTop);
    bool stayOnTop() const;
    void setBorderStyle(BorderStyle style);
    // Without border icons the title bar has no close, minimise or maximise button.
    void setBorderIcons(bool shown);
    void centreOnScreen();
    void centreOn(const QWidget& other);

    // Esc anywhere on the form clicks this button (the form's "Vissza").
    void setBackButton(QAbstractButton* button) { backButton_ = button; }

  protected:
    // Asked before every showing through showNonModal and showModal: false keeps the form
    // hidden (a modal showing then gives Cancel). A form open to some users only says why.
    virtual bool FormMayShow() { return true; }
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormActivate() {}
    virtual void FormClose(CloseAction& action) { (void)action; }
    virtual void FormResize() {}

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void changeWindowFlags(Qt::WindowFlags on, Qt::WindowFlags off);

    QEventLoop* loop_ = nullptr;
    ModalResult modalResult_ = ModalResult::None;
    QAbstractButton* backButton_ = nullptr;
};

}  // namespace zerib::ui
