#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

/// The values of the signed-in session, and the tables that fill while device lists load.
///
/// Thread-safe; readers get copies, and an empty text for what is missing. The product key, product secret and user
/// token are kept as their writers hand them in: enciphered by zr::EncryptStringToBase64. Nothing is ever removed. A
/// new store knows the products of config/keys.json and has the application's own as the current one.
class UserSession {
public:
    enum class Field {
        ProductSecret,
        ProductKey,
        UserToken,
        VirtualUserToken,
        UserId,
        SessionId,
        VirtualUserName,
        QrCode,
        UnifiedId,
        UserName,
    };
    enum class Table { ProductSecrets, ShareTokens, DeviceProductKeys, DeviceNames };

    UserSession();

    /// Setting the product secret also files it under the current product key.
    void set(Field field, const std::string& value);
    std::string get(Field field) const;
    /// All fields of one moment.
    std::map<Field, std::string> fields() const;
    void setVirtualUserDid(int64_t did);
    int64_t virtualUserDid() const;

    void store(Table table, const std::string& key, const std::string& value);
    /// Both the key and the result are enciphered.
    std::string FindProductSecret(const std::string& productKey) const;
    std::string FindShareToken(const std::string& shareId) const;
    std::string FindDeviceProductKey(const std::string& deviceId) const;
    std::string FindDeviceName(const std::string& deviceId) const;

private:
    std::string find(Table table, const std::string& key) const;

    mutable std::mutex m_mutex;
    std::map<Field, std::string> m_fields;
    std::map<std::pair<Table, std::string>, std::string> m_entries;
    int64_t m_virtualUserDid = 0;
};

/// The store that the whole client shares. The functions below work on it.
UserSession& userSessionInstance();

/// Makes the application's own product the current one: its key, then its secret.
void SetApplicationCredentials();

// Enciphered values. Set the key before the secret, so that the two are filed together.
void SetProductKey(const std::string& enciphered);
std::string GetProductKey();
void SetProductSecret(const std::string& enciphered);
std::string GetProductSecret();
void SetUserToken(const std::string& enciphered);
std::string GetUserToken();
std::string GetSecretOfProductKey(const std::string& encipheredKey);

void SetVirtualUserToken(const std::string& token);
std::string GetVirtualUserToken();
void SetUserId(const std::string& id);
std::string GetUserId();
void SetSessionId(const std::string& id);
std::string GetSessionId();
void SetVirtualUserName(const std::string& name);
std::string GetVirtualUserName();
void SetQrCode(const std::string& text);
std::string GetQrCode();
void SetUnifiedId(const std::string& id);
std::string GetUnifiedId();
void SetUserName(const std::string& name);
std::string GetUserName();
void SetVirtualUserDid(int64_t did);
int64_t GetVirtualUserDid();

void SetShareToken(const std::string& shareId, const std::string& token);
std::string GetShareToken(const std::string& shareId);
void SetDeviceProductKey(const std::string& deviceId, const std::string& productKey);
std::string GetDeviceProductKey(const std::string& deviceId);
void SetDeviceName(const std::string& deviceId, const std::string& name);
std::string GetDeviceName(const std::string& deviceId);

namespace zr {

// The enciphered values in clear. Before a sign-in, key and secret are the application's: what CRestApi::Init wants.
std::string GetDecryptedProductKey();
std::string GetDecryptedProductSecret();
std::string GetDecryptedUserToken();
std::string GetSecretByProductKey(const std::string& productKey);

struct SessionCredentials {
    std::string productKey;
    std::string productSecret;
    std::string userToken;
    std::string userId;
};

/// What a request needs, in clear and read at one moment.
SessionCredentials GetDecryptedCredentials();

} // namespace zr
