#pragma once
// The login window: signs the user in, remembers the credentials, registers accounts and
// changes passwords. The main window shows it modally while it is being created; a successful
// sign-in fills the run's ClientState, emits signedIn and accepts the dialog, closing it by its
// close button rejects it with the user name left empty.
#include <QDialog>
#include <QString>
#include <QUrl>

#include <memory>

namespace qz {

namespace Ui {
class TFormlogin;
}

class PictureButton;

class TFormlogin : public QDialog {
    Q_OBJECT
public:
    // `versionText` is the main window's version caption ("3.073"): shown as "V3.073" at the
    // bottom and sent with the sign-in.
    explicit TFormlogin(const QString& versionText, QWidget* parent = nullptr);
    ~TFormlogin() override;

    const QString& versionText() const { return versionText_; }

    // http://<service host>:<service port>/login2.html
    static QUrl bannerAddress();

    // Event handlers, named by control and event.
    void FormCreate();    // remembered credentials into the fields, then centred on the screen
    void FormShow();      // focus, banner, version label
    void Button1Click();  // "登录"
    void Button2Click();  // "取消" of the sign-in tab: empties both fields
    void Button3Click();  // "注册"
    void Button4Click();  // "取消" of the registration tab: empties its fields
    void Button5Click();  // "修改"
    void Button6Click();  // "取消" of the password tab: empties its fields
    void Image3Click();   // the (highlighted) close button
    void PageControl1Change(int index);
    void WebBrowser1DocumentComplete(const QUrl& url);

public slots:
    // Every way of closing without a sign-in (close button, the window manager) animates.
    void reject() override;

signals:
    // A sign-in succeeded: ClientState's user name is set, its password follows right after.
    void signedIn(const QString& userName);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void loadPictures();
    void applyStyle();
    void connectHandlers();
    void addDragHandles();
    void setStatus(const QString& text);
    void completeSignIn(const QString& userName, const QString& password);
    void offerUpdate(const QString& question);
    void storeRemembered();

    std::unique_ptr<Ui::TFormlogin> ui_;
    QString versionText_;
    PictureButton* closeButton_ = nullptr;
};

}  // namespace qz
