// The reference of the start benchmark: the smallest Qt program with a window, an empty dialog
// shown at once, started and watched as the program is.
#include <QApplication>
#include <QDialog>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.show();
    return app.exec();
}
