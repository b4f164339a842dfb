#pragma once

#include <string>
#include <string_view>
#include <utility>

// A mail link: "mailto:{address}?subject={subject}&body={body}", subject and body escaped as URI
// data (every byte but letters, digits and "-._~" percent-encoded, so line breaks, "&" and "#"
// in a user's text cannot end the field early). The address is kept as given.
class MailMessage {
public:
    void SetEmail(std::string value) { email_ = std::move(value); }
    void SetSubject(std::string_view value) { subject_ = Escape(value); }
    void SetBody(std::string_view value) { body_ = Escape(value); }
    std::string GetMailRequest() const { return "mailto:" + email_ + "?subject=" + subject_ + "&body=" + body_; }
    std::string ToString() const { return GetMailRequest(); }

    static std::string Escape(std::string_view text);

private:
    std::string email_;
    std::string subject_;
    std::string body_;
};
