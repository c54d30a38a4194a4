/*
 * Defines the base class's constructor, which passes on the parent, and destructor.
 */
#include "platform/application_accessibility.h"

namespace qm {

ApplicationAccessibility::ApplicationAccessibility(QObject *parent) : QObject(parent) {}

ApplicationAccessibility::~ApplicationAccessibility() = default;

} // namespace qm
