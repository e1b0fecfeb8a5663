#pragma once

#include <cstring>
#include <string>

namespace test {

/// What the client says, as a user reads it in each language.
struct Texts {
    std::string wrongLanPassword;
    std::string added;
    std::string oneNotAdded;

    static const Texts& of(const char* language) {
        static const Texts english{"Account or password is wrong!", "Add finish", "One camera could not be added"};
        static const Texts chinese{"账号或密码错误！", "添加完成", "1台设备添加失败"};
        return std::strcmp(language, "chinese") == 0 ? chinese : english;
    }
};

} // namespace test
