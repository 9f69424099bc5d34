/* The standard containers scripts use with the views; included by the container home module. */
%include <std_vector.i>
%include <std_pair.i>
%template(IntVector) std::vector<int>;
%template(DoubleVector) std::vector<double>;
%template(PairInt) std::pair<int, int>;
