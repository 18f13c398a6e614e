#pragma once
#include <QString>

// What a deployment supplies for a connection of the module's own, and for the desk's host: the
// server (a folder or an address), the user name and password, and the password of the
// NORVA_USER role. They come from the environment (NORVA_SERVER_NAME, NORVA_USER_NAME,
// NORVA_PASSWORD, NORVA_ROLE_PASSWORD) or, for what the environment does not set, from the
// settings file (keys server_name, user_name, password, role_password): the one NORVA_SETTINGS
// names, else the user's own ~/.config/norva/estoque.ini, else, when the user has none, the
// machine's /etc/norva/estoque.ini (NORVA_MACHINE_SETTINGS names another). The user's own file is
// read only when no one but its owner may read it; the machine's gives its server and user always,
// and its secrets only when it belongs to root and others may not read it (its group may: the
// users of the desks). None of these values is ever logged or shown.
// Besides, whether the chart report foresees each material's stock: NORVA_PROJECAO or the file's
// key projecao, on for 1 (or true, sim, yes, on); read from the file whoever may read it, since it
// is no secret.
struct DeploymentSettings {
    QString serverName;
    QString userName;
    QString password;
    QString rolePassword;
    bool projecao = false;

    // Reads the settings in force now. Never throws; what is missing stays empty.
    static DeploymentSettings load();
    // The settings file consulted by load().
    static QString settingsFilePath();
    // The settings file of the whole machine.
    static QString machineSettingsFilePath();
};
