#pragma once

class ReferenceTextField;

// Told when the user clicks a reference text field.
class ReferenceTextFieldDelegate {
public:
    virtual void referenceTextFieldClicked(ReferenceTextField* field) = 0;

protected:
    ~ReferenceTextFieldDelegate() = default;
};
