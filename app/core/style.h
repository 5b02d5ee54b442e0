#pragma once
// The run's visual style as the windows and the printed charts read it, without a window: the
// start-up sets it (app/shell/startup.cpp).
#include <QColor>
#include <QString>

// The active visual style's services (name and the two colours other windows read).
struct TStyleServices {
    QString name;
    QColor windowColor;
    QColor labelTextColor;
};
// The style of the run, made at start-up from the edition and the theme (not a setting).
extern TStyleServices LStyle;
