// The shared objects of the layer link checks take all their code from the libraries.
