#include "UserSession.h"

#include "base/Locked.h"

#include "adapters/host/Keys.h"
#include "src/common/ZrClientUtil/Cipher.h"

using Field = UserSession::Field;
using Table = UserSession::Table;

namespace {

/// Makes a product of config/keys.json the current one. The line feeds are those that zr::EncryptStringToBase64 ends
/// its texts with; without them the secret would not be found under the key.
void useBuiltInProduct(UserSession& session, const std::string& product) {
    session.set(Field::ProductKey, zr::builtInKey(product + "ProductKey") + "\n");
    session.set(Field::ProductSecret, zr::builtInKey(product + "ProductSecret") + "\n");
}

} // namespace

UserSession::UserSession() {
    for (const char* product : {"camera", "partner", "application"})
        useBuiltInProduct(*this, product);
}

void UserSession::set(Field field, const std::string& value) {
    const std::lock_guard lock(m_mutex);
    m_fields[field] = value;
    if (field == Field::ProductSecret)
        m_entries[{Table::ProductSecrets, m_fields[Field::ProductKey]}] = value;
}

std::string UserSession::get(Field field) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_fields.find(field);
    return found == m_fields.end() ? std::string() : found->second;
}

std::map<Field, std::string> UserSession::fields() const {
    return zr::copyLocked(m_mutex, m_fields);
}

void UserSession::setVirtualUserDid(int64_t did) {
    const std::lock_guard lock(m_mutex);
    m_virtualUserDid = did;
}

int64_t UserSession::virtualUserDid() const {
    return zr::copyLocked(m_mutex, m_virtualUserDid);
}

void UserSession::store(Table table, const std::string& key, const std::string& value) {
    const std::lock_guard lock(m_mutex);
    m_entries[{table, key}] = value;
}

std::string UserSession::find(Table table, const std::string& key) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_entries.find({table, key});
    return found == m_entries.end() ? std::string() : found->second;
}

std::string UserSession::FindProductSecret(const std::string& productKey) const {
    return find(Table::ProductSecrets, productKey);
}

std::string UserSession::FindShareToken(const std::string& shareId) const {
    return find(Table::ShareTokens, shareId);
}

std::string UserSession::FindDeviceProductKey(const std::string& deviceId) const {
    return find(Table::DeviceProductKeys, deviceId);
}

std::string UserSession::FindDeviceName(const std::string& deviceId) const {
    return find(Table::DeviceNames, deviceId);
}

UserSession& userSessionInstance() {
    static UserSession session;
    return session;
}

void SetApplicationCredentials() {
    useBuiltInProduct(userSessionInstance(), "application");
}

void SetProductKey(const std::string& enciphered) {
    userSessionInstance().set(Field::ProductKey, enciphered);
}

std::string GetProductKey() {
    return userSessionInstance().get(Field::ProductKey);
}

void SetProductSecret(const std::string& enciphered) {
    userSessionInstance().set(Field::ProductSecret, enciphered);
}

std::string GetProductSecret() {
    return userSessionInstance().get(Field::ProductSecret);
}

void SetUserToken(const std::string& enciphered) {
    userSessionInstance().set(Field::UserToken, enciphered);
}

std::string GetUserToken() {
    return userSessionInstance().get(Field::UserToken);
}

void SetVirtualUserToken(const std::string& token) {
    userSessionInstance().set(Field::VirtualUserToken, token);
}

std::string GetVirtualUserToken() {
    return userSessionInstance().get(Field::VirtualUserToken);
}

void SetUserId(const std::string& id) {
    userSessionInstance().set(Field::UserId, id);
}

std::string GetUserId() {
    return userSessionInstance().get(Field::UserId);
}

void SetSessionId(const std::string& id) {
    userSessionInstance().set(Field::SessionId, id);
}

std::string GetSessionId() {
    return userSessionInstance().get(Field::SessionId);
}

void SetVirtualUserName(const std::string& name) {
    userSessionInstance().set(Field::VirtualUserName, name);
}

std::string GetVirtualUserName() {
    return userSessionInstance().get(Field::VirtualUserName);
}

void SetQrCode(const std::string& text) {
    userSessionInstance().set(Field::QrCode, text);
}

std::string GetQrCode() {
    return userSessionInstance().get(Field::QrCode);
}

void SetUnifiedId(const std::string& id) {
    userSessionInstance().set(Field::UnifiedId, id);
}

std::string GetUnifiedId() {
    return userSessionInstance().get(Field::UnifiedId);
}

void SetUserName(const std::string& name) {
    userSessionInstance().set(Field::UserName, name);
}

std::string GetUserName() {
    return userSessionInstance().get(Field::UserName);
}

void SetVirtualUserDid(int64_t did) {
    userSessionInstance().setVirtualUserDid(did);
}

int64_t GetVirtualUserDid() {
    return userSessionInstance().virtualUserDid();
}

std::string GetSecretOfProductKey(const std::string& encipheredKey) {
    return userSessionInstance().FindProductSecret(encipheredKey);
}

void SetShareToken(const std::string& shareId, const std::string& token) {
    userSessionInstance().store(Table::ShareTokens, shareId, token);
}

std::string GetShareToken(const std::string& shareId) {
    return userSessionInstance().FindShareToken(shareId);
}

void SetDeviceProductKey(const std::string& deviceId, const std::string& productKey) {
    userSessionInstance().store(Table::DeviceProductKeys, deviceId, productKey);
}

std::string GetDeviceProductKey(const std::string& deviceId) {
    return userSessionInstance().FindDeviceProductKey(deviceId);
}

void SetDeviceName(const std::string& deviceId, const std::string& name) {
    userSessionInstance().store(Table::DeviceNames, deviceId, name);
}

std::string GetDeviceName(const std::string& deviceId) {
    return userSessionInstance().FindDeviceName(deviceId);
}

namespace zr {

std::string GetDecryptedProductKey() {
    return DecryptBase64StringDefault(GetProductKey());
}

std::string GetDecryptedProductSecret() {
    return DecryptBase64StringDefault(GetProductSecret());
}

std::string GetDecryptedUserToken() {
    return DecryptBase64StringDefault(GetUserToken());
}

std::string GetSecretByProductKey(const std::string& productKey) {
    return DecryptBase64StringDefault(GetSecretOfProductKey(EncryptStringToBase64(productKey)));
}

SessionCredentials GetDecryptedCredentials() {
    auto fields = userSessionInstance().fields();
    const auto inClear = [&](Field field) {
        return fields[field].empty() ? std::string() : DecryptBase64StringDefault(fields[field]);
    };
    return {inClear(Field::ProductKey), inClear(Field::ProductSecret), inClear(Field::UserToken),
            fields[Field::UserId]};
}

} // namespace zr
