// Tests reach a form's controls as its design names them: by object name.
#pragma once

#include <stdexcept>
#include <string>

#include <QObject>
#include <QString>

namespace ui_testing {

// The control named `name` among `form`'s children; a missing one fails the
// test that asked for it.
template <class Control>
Control* Find(const QObject& form, const char* name) {
  auto* control = form.findChild<Control*>(QString::fromLatin1(name));
  if (control == nullptr) throw std::logic_error(std::string("no control named ") + name);
  return control;
}

}  // namespace ui_testing
