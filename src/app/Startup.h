#pragma once

#include <QString>

class MyApp;
class QWidget;

// Runs the start-up steps in order. Each step waits for the one before; a failing step ends
// start-up before the window exists.
class Startup final {
public:
    // Path of the packaged environment file inside the program's resources.
    static constexpr const char *kEnvResource = ":/.env";

    // Steps before the window: values, logging, registry, folders, store, player library and
    // environment file. False when start-up must stop.
    static bool prepare(const QString &envPath = QString::fromLatin1(kEnvResource));

    // Window set-up: 1280 x 720, fixed size, titled, centred.
    static void setUpWindow(QWidget *window);

    // The root of the user interface over the one application context (repositories and one
    // instance of each state controller); it starts with the splash screen.
    static MyApp *makeRoot();

    // Orderly end of the run: lets pending store writes reach their files.
    static void shutdown();
};
