#pragma once

// The player log lines: "0x<index in hex>\t<id>\t<text>" at the notice, warning or error level.
class Log4Vorn {
public:
    static Log4Vorn* GetInstance();

    void PlayerInfo(int index, int id, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void PlayerWarning(int index, int id, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void PlayerError(int index, int id, const char* format, ...) __attribute__((format(printf, 4, 5)));

private:
    Log4Vorn() = default;
};

Log4Vorn* GetLog4Vorn();
