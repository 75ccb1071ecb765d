#include "Virelo/data/StoreMigration.h"

namespace virelo::detail {

std::string dumpFile(const json::Json& envelope) {
    std::string text = json::dumpPretty(envelope);
    text += '\n';
    return text;
}

json::Json parseEnvelope(std::string_view bytes) {
    try {
        json::Json root = json::parse(bytes);
        json::requireObject(root);
        return root;
    } catch (const json::DecodingError& error) {
        throw StoreMigrationError::decodeFailed(error.what());
    }
}

void rethrowAsDecodeFailed() {
    try {
        throw;
    } catch (const json::DecodingError& error) {
        throw StoreMigrationError::decodeFailed(error.what());
    } catch (const json::Json::exception& error) {
        throw StoreMigrationError::decodeFailed(error.what());
    }
}

} // namespace virelo::detail
