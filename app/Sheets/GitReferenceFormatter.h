#pragma once

#include <QValidator>

namespace krel {

// Turns what cannot stand in a reference name into what can while the user types: a space into
// the preferred space character (one before the name is dropped), "://" into "/", ":" and line
// ends into "-". Accepts every text.
class GitReferenceFormatter : public QValidator {
    Q_OBJECT
public:
    explicit GitReferenceFormatter(QObject* parent = nullptr);

    // With the preferred space character ("underscore" gives "_", anything else "-").
    static QString format(const QString& text);
    static QString format(const QString& text, QChar space);

    State validate(QString& input, int& position) const override;
};

} // namespace krel
