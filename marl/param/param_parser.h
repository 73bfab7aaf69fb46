#ifndef MARL_PARAM_PARAM_PARSER_H
#define MARL_PARAM_PARAM_PARSER_H

namespace marl {

class ParamMap;

// Base of every parser that fills an option registry from outside text
// (command line, configuration file, server parameter message).
class ParamParser {
public:
    virtual ~ParamParser() = default;

    // Stores every value the parser holds for an option of param_map.
    // The meaning of the result is given by each parser.
    virtual bool parse( ParamMap & param_map ) = 0;
};

}  // namespace marl

#endif
