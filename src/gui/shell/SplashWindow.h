#pragma once

#include <QDialog>
#include <QWidget>

class QProgressBar;

namespace ombrelta::gui {

// "Version " + major.minor.revision, as the splash window and the about box show it.
QString SplashVersionText(int major, int minor, int revision);

// The splash window, frmSplash: stands while the program starts, with the product name, the
// version and the progress bar pb that the main window's load advances.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);

    QProgressBar* pb() const { return m_pb; }

private:
    QProgressBar* m_pb;
};

// The about box, frmAbout: title, version, the maker's web shortcut and the system information.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

signals:
    // The web address was clicked: the data folder's "Tavik Software.url" is to be opened.
    void webLinkClicked();
    // "System Info..." was pressed.
    void systemInfoRequested();
};

// What "System Info..." shows here: the operating system, the processor and the toolkit.
QString SystemInformationText();

}  // namespace ombrelta::gui
