#pragma once
#include <QString>

// What a deployment supplies for a connection of the module's own: the server alias, the user
// name and password, and the password of the NORVA_USER role. They come from the environment
// (NORVA_SERVER_NAME, NORVA_USER_NAME, NORVA_PASSWORD, NORVA_ROLE_PASSWORD) or, for what the
// environment does not set, from the settings file named by NORVA_SETTINGS (default
// ~/.config/norva/estoque.ini, keys server_name, user_name, password, role_password). A file that
// anyone but its owner may read is ignored: it would expose the secrets. None of these values is
// ever logged or shown.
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
};
