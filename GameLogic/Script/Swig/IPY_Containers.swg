/* The standard containers scripts use with the views; included by the container home module. */
%include <std_vector.i>
%include <std_pair.i>
IPY_SEQUENCE(std::vector<int>)
IPY_SEQUENCE(std::vector<double>)
%template(IntVector) std::vector<int>;
%template(DoubleVector) std::vector<double>;
%template(PairInt) std::pair<int, int>;
