/*
 * Builds the form resource exception by handing the finished message to std::runtime_error and
 * storing the parts exactly as the caller gave them.
 */
#include "platform/FormResourceError.h"

#include <utility>

namespace platform {

EFormResourceError::EFormResourceError(const std::string& Message, std::string ObjectName,
                                       std::string PropertyName, int Line, int Column)
    : std::runtime_error(Message),
      FObjectName(std::move(ObjectName)),
      FPropertyName(std::move(PropertyName)),
      FLine(Line),
      FColumn(Column) {}

}  // namespace platform
