technique T { pass P { vertex """void main(){}""" fragment """void main(){}""" } }
/* open